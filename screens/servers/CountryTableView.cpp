#include "CountryTableView.h"

#include "CountryCellView.h"
#include "CountryRowDelegate.h"
#include "CountryTableModel.h"

#include <QItemSelectionModel>

CountryTableView::CountryTableView(QWidget* parent)
    : QListView(parent)
    , m_model(new CountryTableModel(this))
    , m_delegate(new CountryRowDelegate(m_model, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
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
        emit rowPicked(row);
    });
}

void CountryTableView::setDataSource(CountryTableDataSource* source) {
    m_model->setDataSource(source);
}

void CountryTableView::reloadData() {
    m_model->reloadData();
}

void CountryTableView::reloadRow(int row) {
    m_model->reloadRow(row);
}
