#include "PickListView.h"

#include <QItemSelectionModel>

PickListView::PickListView(AfterPick afterPick, QWidget* parent)
    : QListView(parent)
    , m_afterPick(afterPick) {}

void PickListView::watchSelection() {
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &PickListView::pickSelectedRow);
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
