/*
 * Presents the rows under a view's root index as accessible children, made when first asked for
 * and kept by row number. The cache holds ids of the toolkit's registry, and child() checks an
 * entry against the model before reusing it. Focus and position lookups go through child() too, so
 * a row keeps one interface however it is reached.
 */
#include "ItemListAccessible.h"

#include "ItemRowAccessible.h"

#include <QAbstractItemView>

ItemListAccessible::ItemListAccessible(QAbstractItemView* view, RowChooser* chooser)
    : WithinReachAccessible(view, QAccessible::List)
    , m_chooser(chooser) {}

ItemListAccessible::~ItemListAccessible() {
    // Registered interfaces live until deleted by id; each row deletes its own check box in turn.
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAbstractItemView* ItemListAccessible::view() const {
    return static_cast<QAbstractItemView*>(object());
}

QAccessible::Role ItemListAccessible::role() const {
    return QAccessible::List;
}

int ItemListAccessible::childCount() const {
    const QAbstractItemModel* model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface* ItemListAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    const QModelIndex modelIndex = view()->model()->index(index, 0, view()->rootIndex());
    if (const auto found = m_rows.constFind(index); found != m_rows.constEnd()) {
        auto* row = static_cast<ItemRowAccessible*>(QAccessible::accessibleInterface(*found));
        // A row's index is persistent and moves with its data: after an insertion at 0, the
        // interface stored under 1 points to row 2, no longer matches, and is replaced.
        if (row && row->isValid() && row->index() == modelIndex) {
            return row;
        }
        // The rows moved or were made anew since: the old interface describes another row.
        QAccessible::deleteAccessibleInterface(*found);
        m_rows.erase(found);
    }
    auto* row = new ItemRowAccessible(view(), m_chooser, modelIndex);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ItemListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const ItemRowAccessible*>(child);
    // A row of another view, a stale row or one under another parent has no position here.
    if (!row || row->view() != view() || !row->isValid() || row->index().parent() != view()->rootIndex()) {
        return -1;
    }
    return row->index().row();
}

QAccessibleInterface* ItemListAccessible::focusChild() const {
    // Without a current row under the root, the base class answers.
    const QModelIndex current = view()->currentIndex();
    if (view()->hasFocus() && current.isValid() && current.parent() == view()->rootIndex()) {
        return child(current.row());
    }
    return WithinReachAccessible::focusChild();
}

QAccessibleInterface* ItemListAccessible::childAt(int x, int y) const {
    // indexAt() expects viewport coordinates, while assistive technology gives screen ones.
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(inViewport);
    return index.isValid() ? child(index.row()) : nullptr;
}
