/*
 * Joins a list view to its model and its row delegate and passes reloads on to the model. The view
 * owns both, and the delegate draws from the same model that the view shows.
 */
#include "CountryTableView.h"

#include "CountryCellView.h"
#include "CountryRowDelegate.h"
#include "CountryTableModel.h"

CountryTableView::CountryTableView(QWidget* parent)
    : PickListView(AfterPick::KeepSelection, parent)
    , m_model(new CountryTableModel(this))
    , m_delegate(new CountryRowDelegate(m_model, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, moves with no button pressed are not reported.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
    watchSelection();
}

void CountryTableView::setDataSource(CountryTableDataSource* source) {
    m_model->setDataSource(source);
}

void CountryTableView::reloadData() {
    // A model reset drops the view's current index, so it runs inside the base class's wrapper.
    resetKeepingCurrentRow([this] { m_model->reloadData(); });
}

void CountryTableView::reloadRow(int row) {
    m_model->reloadRow(row);
}
