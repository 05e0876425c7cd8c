#include "PopUpList.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

PopUpList::PopUpList(QWidget* parent)
    : ChoosingItemView<QTableWidget>(parent) {
    setColumnCount(1);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            emit rowSelected(rows.first().row());
        }
    });
}

void PopUpList::popUp(QWidget* anchor, const QRect& frame, int chosenRow) {
    m_anchor = anchor;
    m_chosenRow = chosenRow >= 0 && chosenRow < rowCount() ? chosenRow : -1;
    setGeometry(frame);
    clearSelection();
    if (anchor && anchor->window() == window()) {
        // Tab and Shift+Tab go on from the list as from its control.
        QWidget::setTabOrder(anchor, this);
    }
    show();
    raise();
    // The keyboard takes the list before it moves to the row, so that the row is told as focused.
    setFocus(Qt::PopupFocusReason);
    if (rowCount() > 0) {
        const QModelIndex row = model()->index(qMax(m_chosenRow, 0), 0);
        if (currentIndex() == row) {
            // Already there from the last opening: moved off and back, so that the row is told.
            selectionModel()->clearCurrentIndex();
        }
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        scrollTo(row);
    }
}

void PopUpList::dismiss() {
    hide();
    clearSelection();
}

void PopUpList::chooseRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool PopUpList::isChosenRow(int row) const {
    return isVisible() && row == m_chosenRow;
}

void PopUpList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    ChoosingItemView<QTableWidget>::keyPressEvent(event);
}

void PopUpList::focusOutEvent(QFocusEvent* event) {
    ChoosingItemView<QTableWidget>::focusOutEvent(event);
    // Another window coming to the front (a sheet, another program) or a menu of the list's own
    // leaves the keyboard where it was: the list stays for when the window comes back.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    if (isVisible() && !isAncestorOf(QApplication::focusWidget())) {
        dismiss();
    }
}

void PopUpList::hideEvent(QHideEvent* event) {
    QWidget* focused = QApplication::focusWidget();
    if (m_anchor && m_anchor->isVisible() && m_anchor->isEnabled() &&
        (focused == this || isAncestorOf(focused))) {
        // Closed from the keyboard (or by a choice): the keyboard goes back to the list's control.
        m_anchor->setFocus(Qt::OtherFocusReason);
    }
    ChoosingItemView<QTableWidget>::hideEvent(event);
}
