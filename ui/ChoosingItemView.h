#pragma once

#include "KeyboardActivation.h"
#include "RowChooser.h"
#include "UiAccessibility.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QModelIndex>
#include <QString>

// The keyboard of an item view whose rows are chosen (RowChooser), the same in every such list:
// - the list is one stop of the focus chain: Tab and Shift+Tab (also with Ctrl) leave it for the
//   next or previous control, as from any other control;
// - the arrow, page, Home and End keys and typing the start of a name move the current row, the
//   one the keyboard stands on, without choosing it (Home and End to the first and last row);
// - Return, Enter and Space choose the current row as a click on it does (chooseRow).
// A pointer click and a row's accessible action choose as before. View is the Qt item view the list
// is made of.
template <class View> class ChoosingItemView : public View, public RowChooser {
public:
    explicit ChoosingItemView(QWidget* parent = nullptr)
        : View(parent) {
        UiAccessibility::install();
        // Tables move from cell to cell on Tab by default, which keeps the keyboard inside them.
        this->setTabKeyNavigation(false);
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        // The keys and the search by name only move the current row; Return and Space choose it.
        if (m_movingByKeys || (event && event->type() == QEvent::KeyPress)) {
            return QItemSelectionModel::NoUpdate;
        }
        return View::selectionCommand(index, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (KeyboardActivation::activates(event)) {
            if (event->isAutoRepeat()) {
                event->accept();
                return;
            }
            // The row the keyboard stands on.
            const QModelIndex current = this->currentIndex();
            event->accept();
            if (current.isValid()) {
                chooseRow(current.row());
            }
            return;
        }
        if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
            event->modifiers().testFlag(Qt::ControlModifier)) {
            // Ctrl+Tab leaves the list too, as it leaves a control that takes Tab for itself.
            const bool forward =
                event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier);
            this->focusNextPrevChild(forward);
            event->accept();
            return;
        }
        if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
            event->modifiers() == Qt::NoModifier) {
            // A list of rows: Home and End go to its first and last row (a table's own go along the
            // row, which in a list of one column stays where it is).
            QKeyEvent toRow(event->type(), event->key(), Qt::ControlModifier, event->text(),
                            event->isAutoRepeat());
            View::keyPressEvent(&toRow);
            event->setAccepted(toRow.isAccepted());
            return;
        }
        View::keyPressEvent(event);
    }

    void keyboardSearch(const QString& search) override {
        m_movingByKeys = true;
        View::keyboardSearch(search);
        m_movingByKeys = false;
    }

private:
    bool m_movingByKeys = false;
};
