#include "TablePopoverSegue.h"

#include "PlatformViewController.h"

#include <QItemSelectionModel>

namespace {

// The selected cell: the current one when it is selected, else the first selected one.
QModelIndex selectedCell(const QAbstractItemView& table) {
    const QItemSelectionModel* selection = table.selectionModel();
    if (!selection) {
        return {};
    }
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current)) {
        return current;
    }
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

} // namespace

void TablePopoverSegue::perform() {
    PlatformViewController* source = sourceController();
    PlatformViewController* destination = destinationController();
    if (!source || !destination || !tableView) {
        return;
    }
    QWidget* anchor = tableView;
    QRect bounds = tableView->rect();
    const QModelIndex cell = selectedCell(*tableView);
    if (cell.isValid()) {
        // The row's cell when it is there to point at (a widget in the cell, or the cell on screen);
        // nothing is scrolled or made for it.
        if (QWidget* widget = tableView->indexWidget(cell)) {
            anchor = widget;
            bounds = widget->rect();
        } else if (const QRect shown = tableView->visualRect(cell);
                   shown.isValid() && tableView->viewport()->rect().intersects(shown)) {
            anchor = tableView->viewport();
            bounds = shown;
        }
    }
    source->presentAsPopover(
        destination, PresentationMode::asPopover{bounds, anchor, preferredEdge,
                                                 popoverBehavior != PopoverBehavior::applicationDefined});
}
