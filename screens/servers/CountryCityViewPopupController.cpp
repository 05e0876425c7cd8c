/*
 * Fills a one-column table with cells made by an outside supplier and empties it when that
 * supplier is destroyed. The supplier and the view may come in either order, since setting the one
 * and loading the other both end in reloadData(). The row count follows from whether a supplier is
 * present, and this count is what keeps a missing supplier from being called.
 */
#include "CountryCityViewPopupController.h"

#include "ui/TRLabel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

QWidget* TableViewDelegate::cellView(QTableWidget* table) {
    Q_UNUSED(table);
    // Created without a parent; the table takes ownership once the cell is set into it.
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("PopoverCountryCell"));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(8, 0, 8, 0);
    auto* image = new TRLabel(cell);
    image->setProperty("tag", imageTag);
    image->setFixedSize(28, 21);
    auto* text = new TRLabel(cell);
    text->setProperty("tag", textTag);
    layout->addWidget(image);
    layout->addWidget(text, 1);
    return cell;
}

CountryCityViewPopupController::CountryCityViewPopupController(QObject* parent)
    : BaseViewController(parent) {}

CountryCityViewPopupController::~CountryCityViewPopupController() = default;

QWidget* CountryCityViewPopupController::loadView() {
    auto* root = new QWidget();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, 1, root);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setTabKeyNavigation(false); // Tab leaves the list
    layout->addWidget(m_table);
    // A supplier set before the view existed had no table to fill, so its rows are made now.
    reloadData();
    return root;
}

void CountryCityViewPopupController::setSupplier(QObject* object, TableViewDelegate* supplier) {
    // Must come first: otherwise the end of a former supplier would still run the handler and
    // clear the new one.
    disconnect(m_supplierGone);
    m_supplierObject = object;
    m_supplier = supplier;
    if (object) {
        // Usually the screen that owns this list, which goes before it: from then on the list is empty.
        m_supplierGone = connect(object, &QObject::destroyed, this, [this] {
            // When destroyed() is emitted the supplier's derived part is already gone, so it must
            // not be asked for cells. With null here the reload finds 0 rows and only empties the
            // table.
            m_supplier = nullptr;
            reloadData();
        });
    }
    reloadData();
}

void CountryCityViewPopupController::reloadData() {
    if (!m_table) {
        return;
    }
    m_table->clearContents();
    m_table->setRowCount(numberOfRows());
    TableViewDelegate* supplier = tabledelegateObject();
    // The loop runs only when there is a supplier, so the pointer is not null inside it.
    for (int row = 0; row < numberOfRows(); ++row) {
        m_table->setRowHeight(row, rowHeight);
        // The table owns and deletes the cell, so cellView() has to return a new widget on each
        // call.
        m_table->setCellWidget(row, 0, supplier->cellView(m_table));
    }
}
