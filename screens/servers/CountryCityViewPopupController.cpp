#include "CountryCityViewPopupController.h"

#include "ui/TRLabel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

QWidget* TableViewDelegate::cellView(QTableWidget* table) {
    Q_UNUSED(table);
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("PopoverCountryCell"));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(8, 0, 8, 0);
    auto* image = new TRLabel(cell);
    image->setObjectName(QStringLiteral("100"));
    image->setFixedSize(28, 21);
    auto* text = new TRLabel(cell);
    text->setObjectName(QStringLiteral("101"));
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
    layout->addWidget(m_table);
    reload();
    return root;
}

void CountryCityViewPopupController::setTableDelegateObject(std::shared_ptr<TableViewDelegate> supplier) {
    m_supplier = std::move(supplier);
    reload();
}

void CountryCityViewPopupController::reload() {
    if (!m_table) {
        return;
    }
    m_table->clearContents();
    m_table->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        m_table->setRowHeight(row, rowHeight);
        m_table->setCellWidget(row, 0, m_supplier->cellView(m_table));
    }
}
