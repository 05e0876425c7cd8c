#pragma once

#include "PickListView.h"

class CountryCellView;
class CountryRowDelegate;
class CountryTableDataSource;
class CountryTableModel;

// The list of a country or city screen: a list view over a CountryTableModel, 40-pixel rows drawn
// by CountryRowDelegate, no selection highlight; a selected row is picked (PickListView).
class CountryTableView : public PickListView {
    Q_OBJECT
public:
    explicit CountryTableView(QWidget* parent = nullptr);

    void setDataSource(CountryTableDataSource* source);
    CountryTableModel* tableModel() const { return m_model; }

    void reloadData();
    void reloadRow(int row);

private:
    CountryTableModel* m_model;
    CountryRowDelegate* m_delegate;
};
