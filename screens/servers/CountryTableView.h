#pragma once

#include <QListView>

class CountryCellView;
class CountryRowDelegate;
class CountryTableDataSource;
class CountryTableModel;

// The list of a country or city screen: a list view over a CountryTableModel, 40-pixel rows drawn
// by CountryRowDelegate, no selection highlight. Selecting a row reports rowPicked(row) once and
// clears the selection again, so that picking the same row twice works.
class CountryTableView : public QListView {
    Q_OBJECT
public:
    explicit CountryTableView(QWidget* parent = nullptr);

    void setDataSource(CountryTableDataSource* source);
    CountryTableModel* tableModel() const { return m_model; }

    void reloadData();
    void reloadRow(int row);

signals:
    void rowPicked(int row);

private:
    CountryTableModel* m_model;
    CountryRowDelegate* m_delegate;
    bool m_clearing = false;
};
