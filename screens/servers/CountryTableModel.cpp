/*
 * Answers a list view's questions by binding a cell to a row through the data source and reading
 * the result off that cell. The only thing remembered between calls is the row count, taken at
 * each reset, and row numbers are checked against it before the source is asked. data(), setData()
 * and flags() share one scratch cell, so what they read from it holds only until the next bind.
 */
#include "CountryTableModel.h"

#include "CountryTableDataSource.h"
#include "PickListView.h"

CountryTableModel::CountryTableModel(QObject* parent)
    : QAbstractListModel(parent) {}

void CountryTableModel::setDataSource(CountryTableDataSource* source) {
    m_source = source;
    reloadData();
}

void CountryTableModel::reloadData() {
    beginResetModel();
    // No source gives 0 rows, and a negative count from the source is raised to 0.
    m_rows = m_source ? std::max(0, m_source->numberOfRows()) : 0;
    endResetModel();
}

void CountryTableModel::reloadRow(int row) {
    if (row >= 0 && row < m_rows) {
        emit dataChanged(index(row), index(row));
    }
}

bool CountryTableModel::bindRow(CountryCellView& cell, int row) const {
    // The limit is the count of the last reset: rows the source has gained since then stay out of
    // reach until reloadData().
    if (!m_source || row < 0 || row >= m_rows) {
        return false;
    }
    return m_source->bindRow(cell, row);
}

int CountryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant CountryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) {
        return {};
    }
    // Other roles are turned away before the bind, which would be wasted on them.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::CheckStateRole &&
        role != PickListView::RowIdentityRole) {
        return {};
    }
    const bool isRow = bindRow(m_scratch, index.row());
    if (role == PickListView::RowIdentityRole) {
        return isRow ? m_scratch.identity() : QString();
    }
    if (role == Qt::CheckStateRole) {
        if (!isRow || m_scratch.isStarHidden()) {
            return {};
        }
        return m_scratch.isShownAsFavourite() ? Qt::Checked : Qt::Unchecked;
    }
    // The list's view shows the row's title, and assistive technology reads it, as the gate made it.
    return isRow ? m_scratch.title().rawString() : (m_source ? m_source->placeholderText() : QString());
}

bool CountryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Q_UNUSED(value);
    // The bind has to stand before isStarHidden(), which reads the row just bound.
    if (role != Qt::CheckStateRole || !index.isValid() || !bindRow(m_scratch, index.row()) ||
        m_scratch.isStarHidden()) {
        return false;
    }
    m_scratch.starAction();
    return true;
}

Qt::ItemFlags CountryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (bindRow(m_scratch, index.row()) && !m_scratch.isStarHidden()) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}
