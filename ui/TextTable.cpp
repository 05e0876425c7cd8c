/*
 * Sets up a display-only table: install() comes first, so the factory exists before this table's
 * interface can be asked for.
 */
#include "TextTable.h"

#include "UiAccessibility.h"

TextTable::TextTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
    UiAccessibility::install();
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}
