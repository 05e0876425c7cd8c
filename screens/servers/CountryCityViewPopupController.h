#pragma once

#include "app/shell/BaseViewController.h"

#include <QPointer>
#include <QTableWidget>
#include <memory>

class QWidget;

// Supplies the cells of a location pop-up list: one operation for every row.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A cell for the list; the default is a "PopoverCountryCell" with an image (object name "100")
    // and a text (object name "101"), empty.
    virtual QWidget* cellView(QTableWidget* table);
};

// The small location list that some screens keep as the content of a popover next to their
// location button: a one-column list of exactly five 40-pixel rows while a supplier is set (none
// without), each cell made by the supplier. Choosing a row changes nothing. Main thread only.
class CountryCityViewPopupController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr int rowsWithSupplier = 5;
    static constexpr int rowHeight = 40;

    explicit CountryCityViewPopupController(QObject* parent = nullptr);
    ~CountryCityViewPopupController() override;

    // The supplier (kept); none empties the list.
    void setTableDelegateObject(std::shared_ptr<TableViewDelegate> supplier);
    TableViewDelegate* tabledelegateObject() const { return m_supplier.get(); }

    int numberOfRows() const { return m_supplier ? rowsWithSupplier : 0; }
    QTableWidget* tableviewCountries() const { return m_table; }

protected:
    QWidget* loadView() override;

private:
    void reload();

    QPointer<QTableWidget> m_table;
    std::shared_ptr<TableViewDelegate> m_supplier;
};
