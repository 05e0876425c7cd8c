#pragma once

#include "app/shell/BaseViewController.h"

#include <QPointer>
#include <QTableWidget>
#include <concepts>
#include <cstddef>

class QWidget;

// Supplies the cells of a location pop-up list: one operation for every row.
class TableViewDelegate {
public:
    // The "tag" property of a cell's two parts.
    static constexpr int imageTag = 100;
    static constexpr int textTag = 101;

    virtual ~TableViewDelegate() = default;
    // A cell for the list; the default is an empty "PopoverCountryCell": an image tagged 100 and a
    // text tagged 101.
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

    // The supplier of the cells, not owned: usually the screen that owns this list. The list forgets
    // it, and empties, when the supplier goes; none empties the list at once.
    template <typename Supplier>
    requires std::derived_from<Supplier, QObject> && std::derived_from<Supplier, TableViewDelegate>
    void setTableDelegateObject(Supplier* supplier) { setSupplier(supplier, supplier); }
    void setTableDelegateObject(std::nullptr_t) { setSupplier(nullptr, nullptr); }
    TableViewDelegate* tabledelegateObject() const { return m_supplierObject ? m_supplier : nullptr; }

    int numberOfRows() const { return tabledelegateObject() ? rowsWithSupplier : 0; }
    QTableWidget* tableviewCountries() const { return m_table; }

    // Asks the supplier for every row's cell again; nothing before the view is loaded.
    void reloadData();

protected:
    QWidget* loadView() override;

private:
    void setSupplier(QObject* object, TableViewDelegate* supplier);

    QPointer<QTableWidget> m_table;
    QPointer<QObject> m_supplierObject;
    TableViewDelegate* m_supplier = nullptr;
    QMetaObject::Connection m_supplierGone;
};
