#include "PickListView.h"

#include <QItemSelectionModel>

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
        selectionModel()->clearSelection();
        m_clearing = false;
    }
    emit picked(row);
}
