#include "PickListView.h"

#include <QItemSelectionModel>

PickListView::PickListView(QWidget* parent)
    : QListView(parent) {}

void PickListView::watchSelection() {
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_clearing) {
            return;
        }
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (selected.isEmpty()) {
            return;
        }
        const int row = selected.first().row();
        m_clearing = true;
        selectionModel()->clearSelection();
        m_clearing = false;
        emit picked(row);
    });
}
