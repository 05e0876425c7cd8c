/*
 * Turns selection changes into picked(row) and carries the keyboard's row across a remake of the
 * model's rows. chooseRow only sets the selection; the selection model's signal then leads to
 * pickSelectedRow, through the connection that watchSelection makes.
 */
#include "PickListView.h"

#include <QItemSelectionModel>
#include <algorithm>

PickListView::PickListView(AfterPick afterPick, QWidget* parent)
    : ChoosingItemView<QListView>(parent)
    , m_afterPick(afterPick) {}

void PickListView::watchSelection() {
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &PickListView::pickSelectedRow);
}

void PickListView::chooseRow(int row) {
    const QModelIndex index = model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable) || !selectionModel()) {
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void PickListView::resetKeepingCurrentRow(const std::function<void()>& reset) {
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Copied before the reset, since currentChanged may overwrite the member while the rows are
    // remade.
    const QString identity = m_currentIdentity;
    reset();
    const int rows = row >= 0 && model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0 || !selectionModel()) {
        return;
    }
    // Standing on row 7 when only 4 rows remain gives row 3, unless a row of the same identity is
    // found below.
    int keep = std::min(row, rows - 1);
    if (!identity.isEmpty()) {
        for (int r = 0; r < rows; ++r) {
            if (model()->index(r, 0, rootIndex()).data(RowIdentityRole).toString() == identity) {
                keep = r;
                break;
            }
        }
    }
    const QModelIndex kept = model()->index(keep, 0, rootIndex());
    // NoUpdate moves the current index and leaves the selection alone, so no pick follows.
    selectionModel()->setCurrentIndex(kept, QItemSelectionModel::NoUpdate);
    if (hasFocus()) {
        scrollTo(kept);
    }
}

void PickListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    m_currentIdentity = current.isValid() ? current.data(RowIdentityRole).toString() : QString();
    ChoosingItemView<QListView>::currentChanged(current, previous);
}

void PickListView::pickSelectedRow() {
    if (m_clearing) {
        return;
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    const int row = selected.first().row();
    if (m_afterPick == AfterPick::ClearSelection) {
        m_clearing = true;
        // This re-enters the method through selectionChanged. The row was read beforehand because
        // nothing is selected any more when picked goes out.
        selectionModel()->clearSelection();
        m_clearing = false;
    }
    emit picked(row);
}
