/*
 * Presents the table's cells as children numbered row by row (row * columns + column), headers not
 * counted. A cell's interface is made when first asked for and registered with the toolkit, and
 * m_cells keeps its id for the next request. child, indexOfChild and childAt share this numbering,
 * so it has to change in all of them together.
 */
#include "TextTableAccessible.h"

#include "TextCellAccessible.h"

#include <QTableWidget>

TextTableAccessible::TextTableAccessible(QTableWidget* table)
    : QAccessibleWidget(table, QAccessible::Table) {}

TextTableAccessible::~TextTableAccessible() {
    // Registered interfaces belong to the toolkit's registry, so they are deleted through it by
    // id.
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QTableWidget* TextTableAccessible::table() const {
    return static_cast<QTableWidget*>(object());
}

int TextTableAccessible::childCount() const {
    return table()->rowCount() * table()->columnCount();
}

QAccessibleInterface* TextTableAccessible::child(int index) const {
    // Without rows or columns childCount() is 0 and any index stops here, so the division below
    // never meets zero columns.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    const int columns = table()->columnCount();
    // With 3 columns, index 7 is row 2, column 1.
    const QModelIndex modelIndex = table()->model()->index(index / columns, index % columns);
    if (const auto found = m_cells.constFind(index); found != m_cells.constEnd()) {
        auto* cell = static_cast<TextCellAccessible*>(QAccessible::accessibleInterface(*found));
        if (cell && cell->isValid() && cell->index() == modelIndex) {
            return cell;
        }
        // The table was filled anew since: the old interface describes another cell.
        QAccessible::deleteAccessibleInterface(*found);
        m_cells.erase(found);
    }
    auto* cell = new TextCellAccessible(table(), modelIndex);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TextTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const TextCellAccessible*>(child);
    // A cell of another table, or one no longer valid, has no position here.
    if (!cell || cell->table() != table() || !cell->isValid()) {
        return -1;
    }
    return cell->index().row() * table()->columnCount() + cell->index().column();
}

QAccessibleInterface* TextTableAccessible::childAt(int x, int y) const {
    // The point comes in screen coordinates, while indexAt expects the viewport's.
    const QModelIndex index = table()->indexAt(table()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row() * table()->columnCount() + index.column()) : nullptr;
}
