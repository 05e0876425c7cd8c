#pragma once

#include "CountryCellView.h"

#include <QAbstractListModel>

class CountryTableDataSource;

// The rows of a country table as an item model over the screen's data source: each row's text is
// its title; a row with a star is checkable, checked when drawn as a favourite, and setting its
// check state presses the star (so assistive technology can star a row). Nothing is copied: every
// question is answered from the data source, so reloadData() after a change of the lists is enough.
class CountryTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CountryTableModel(QObject* parent = nullptr);

    void setDataSource(CountryTableDataSource* source);
    CountryTableDataSource* dataSource() const { return m_source; }

    // The row count and every row may have changed.
    void reloadData();
    // Row r is to be drawn again.
    void reloadRow(int row);

    // Binds cell to the row; false for the placeholder row or a row out of range.
    bool bindRow(CountryCellView& cell, int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CountryTableDataSource* m_source = nullptr;
    int m_rows = 0; // the count the view was told about last
    mutable CountryCellView m_scratch;
};
