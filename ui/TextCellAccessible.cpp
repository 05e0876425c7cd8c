/*
 * Answers accessibility queries about one table cell by reading the live table through a
 * persistent index, so name and place are current at each call; once the table or the cell is
 * gone, isValid is false and name, rectangle and state come back empty or invalid.
 */
#include "TextCellAccessible.h"

#include <QTableWidget>
#include <QWidget>
#include <QWindow>

TextCellAccessible::TextCellAccessible(QTableWidget* table, const QModelIndex& index)
    : m_table(table)
    , m_index(index) {}

bool TextCellAccessible::isValid() const {
    return m_table && m_index.isValid();
}

QWindow* TextCellAccessible::window() const {
    return m_table ? m_table->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TextCellAccessible::parent() const {
    return m_table ? QAccessible::queryAccessibleInterface(m_table) : nullptr;
}

QString TextCellAccessible::text(QAccessible::Text t) const {
    if (!isValid() || t != QAccessible::Name) {
        return {};
    }
    const QString named = m_index.data(Qt::AccessibleTextRole).toString();
    return named.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : named;
}

QRect TextCellAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    // visualRect counts from the viewport, so the viewport's origin is mapped to the screen; the
    // table's own would be off by its headers and frame.
    const QRect inViewport = m_table->visualRect(m_index);
    return inViewport.translated(m_table->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State TextCellAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.readOnly = true;
    state.invisible = !m_table->isVisible() || m_table->visualRect(m_index).isEmpty();
    return state;
}
