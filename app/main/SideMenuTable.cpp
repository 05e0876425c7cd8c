/*
 * Adapts a one-column table to rows drawn by MenuCell widgets, with items kept underneath for
 * selection and screen readers. Selection changes leave through selectionDidChange, fed by the
 * selection model; choosing the selected row again changes nothing in the model, so that case
 * emits the signal by hand. Focus and current-row changes all lead to showKeyboardRow, which
 * brings the cells' rings in line.
 */
#include "SideMenuTable.h"

#include "MenuCell.h"
#include "ui/FocusRing.h"

#include <QHeaderView>
#include <QMouseEvent>

SideMenuTable::SideMenuTable(QWidget* parent)
    : ChoosingItemView<QTableWidget>(parent) {
    setObjectName(QStringLiteral("sideMenu"));
    setAccessibleName(QStringLiteral("Side menu"));
    setColumnCount(1);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(MenuCell::rowHeight);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The cells draw the selection themselves.
    setStyleSheet(QStringLiteral("QTableWidget { background: white; border: none; "
                                 "border-right: 1px solid rgb(230,230,230); outline: 0; }"
                                 "QTableWidget::item:selected { background: transparent; }"));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionDidChange(selectedRow()); });
}

void SideMenuTable::reloadData(int rowCount, const std::function<MenuCell*(int row)>& makeCell) {
    // Rows that remain keep their items; the cells are what is made anew.
    setRowCount(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        MenuCell* cell = makeCell ? makeCell(row) : nullptr;
        QTableWidgetItem* item = this->item(row, 0);
        if (!item) {
            item = new QTableWidgetItem();
            // A menu row is chosen, not checked (a table's items are checkable by default).
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            setItem(row, 0, item);
        }
        // Screen readers name the row by its title.
        item->setData(Qt::AccessibleTextRole, cell ? cell->title() : QString());
        item->setData(Qt::AccessibleDescriptionRole, cell ? cell->toolTip() : QString());
        if (cell) {
            // The table takes ownership of the cell and deletes the one it replaces, so the maker
            // must return a new cell each time.
            setCellWidget(row, 0, cell);
            // A new cell starts without a ring, and no focus or row change follows a reload to
            // give it one.
            cell->setKeyboardFocus(FocusRing::isShown(this) && currentIndex().row() == row);
        } else {
            removeCellWidget(row, 0);
        }
    }
}

MenuCell* SideMenuTable::cellAt(int row) const {
    // Gives null for a row that has no cell, which callers must check.
    return qobject_cast<MenuCell*>(cellWidget(row, 0));
}

int SideMenuTable::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SideMenuTable::selectRowIndex(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // The flags are given explicitly, so selectionCommand and its gate are not consulted.
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags SideMenuTable::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // A user event (click, key) asks the gate; selections made from code pass no event.
    if (event && index.isValid() && !userMaySelect(index.row())) {
        // Leaves the present selection as it was instead of clearing it.
        return QItemSelectionModel::NoUpdate;
    }
    return ChoosingItemView<QTableWidget>::selectionCommand(index, event);
}

void SideMenuTable::mousePressEvent(QMouseEvent* event) {
    // Taken before the base class handles the press, which may change the selection. With row 2
    // selected, pressing row 2 emits 2 again below; pressing row 3 fails the comparison, since the
    // model's signal already reports that change.
    const int before = selectedRow();
    const QModelIndex pressed = indexAt(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
    if (pressed.isValid() && event->button() == Qt::LeftButton && pressed.row() == before &&
        selectedRow() == before && userMaySelect(before)) {
        emit selectionDidChange(before);
    }
}

void SideMenuTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    ChoosingItemView<QTableWidget>::currentChanged(current, previous);
    showKeyboardRow();
}

void SideMenuTable::focusInEvent(QFocusEvent* event) {
    ChoosingItemView<QTableWidget>::focusInEvent(event);
    showKeyboardRow();
}

void SideMenuTable::focusOutEvent(QFocusEvent* event) {
    ChoosingItemView<QTableWidget>::focusOutEvent(event);
    showKeyboardRow();
}

void SideMenuTable::showKeyboardRow() {
    // -1 matches no row, so the loop below clears every ring when the keyboard is not on the menu.
    const int current = FocusRing::isShown(this) && currentIndex().isValid() ? currentIndex().row() : -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (MenuCell* cell = cellAt(row)) {
            cell->setKeyboardFocus(row == current);
        }
    }
    // Signals only arriving and leaving: a move from row 1 to row 2 stays silent. The member is
    // updated before the signal, so a slot that asks isKeyboardOnRow gets the new state.
    if ((current >= 0) != m_keyboardOnRow) {
        m_keyboardOnRow = current >= 0;
        emit keyboardOnRowChanged(m_keyboardOnRow);
    }
}

void SideMenuTable::chooseRow(int row) {
    // The gate has to be asked here, because selectRowIndex selects without it.
    if (row < 0 || row >= rowCount() || !userMaySelect(row)) {
        return;
    }
    if (row == selectedRow()) {
        emit selectionDidChange(row);
        return;
    }
    selectRowIndex(row);
}
