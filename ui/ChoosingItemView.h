#pragma once

#include "KeyboardActivation.h"
#include "RowChooser.h"
#include "RowStar.h"
#include "UiAccessibility.h"
#include "outside/text/ComposedForm.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QModelIndex>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <type_traits>

// The keyboard of an item view whose rows are chosen (RowChooser), the same in every such list:
// - the list is one stop of the focus chain: Tab and Shift+Tab (also with Ctrl) leave it for the
//   next or previous control, as from any other control;
// - the arrow, page, Home and End keys and typing the start of a name move the current row, the
//   one the keyboard stands on, without choosing it (Home and End to the first and last row);
// - typing never chooses: letters typed one soon after another (within the application's keyboard
//   input interval), those an input method composes (an accented letter) too, make one search,
//   matched against the start of each row's name (its text, or the name assistive technology reads
//   when the row shows no text), both composed and case folded, and a Space typed while such a
//   search is under way joins it, so that names of several words ("New Zealand") are found;
// - Return and Enter choose the current row as a click on it does (chooseRow), and so does Space
//   when no search is under way;
// - Ctrl+D presses the star of the current row, when it has one, as a click on the star does
//   (RowStar); the keyboard stays on the row, also when the list is drawn anew.
// A pointer click and a row's accessible action choose as before. View is the Qt item view the list
// is made of; its rows are the children its accessible interface has (ItemListAccessible).
template <class View> class ChoosingItemView : public View, public RowChooser {
public:
    explicit ChoosingItemView(QWidget* parent = nullptr)
        : View(parent) {
        UiAccessibility::install();
        // Tables move from cell to cell on Tab by default, which keeps the keyboard inside them.
        this->setTabKeyNavigation(false);
        // The input method composes letters for the list too (an accent from a dead or compose
        // key); without it, the dead key came as a key of its own and its accent was lost.
        this->setAttribute(Qt::WA_InputMethodEnabled);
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
        if (isTyping(event)) {
            if (event->key() == Qt::Key_Space && searchUnderWay()) {
                event->accept();
                keyboardSearch(event->text());
                return;
            }
        } else if (!isPartOfALetter(event->key())) {
            // A key that is no letter (nor Shift for a capital, nor a dead key for an accent) ends
            // the search: Space chooses again.
            endSearch();
        }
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
        if (RowStar::isShortcut(event) && RowStar::has(this->currentIndex())) {
            event->accept();
            if (!event->isAutoRepeat()) {
                pressStar(this->currentIndex());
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

    // The input method composes for the list whatever row it stands on (the toolkit's views let it
    // only on a row that can be edited, which a list that chooses has none of).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) {
            return this->isEnabled();
        }
        return View::inputMethodQuery(query);
    }

    // Text an input method composed joins the typed search as typed letters do, and never chooses.
    void inputMethodEvent(QInputMethodEvent* event) override {
        const QString text = event->commitString();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            keyboardSearch(text);
        }
        event->accept();
    }

    // A table's own reports to assistive technology number the cells as if its hidden headers were
    // rows and columns; the list's interface has the rows only, so a table reports row numbers.
    // The row is told as focused only while the list has the focus (as the toolkit's own views
    // tell it): a row chosen from code or through its accessible action while the keyboard is
    // elsewhere is no focus a screen reader should announce.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if constexpr (std::is_base_of_v<QTableView, View>) {
            if (this->hasFocus()) {
                reportRow(QAccessible::Focus, current);
            }
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): past QTableView's own report
            this->QAbstractItemView::currentChanged(current, previous);
        } else {
            View::currentChanged(current, previous);
        }
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        if constexpr (std::is_base_of_v<QTableView, View>) {
            reportRow(QAccessible::SelectionAdd, selected.indexes().value(0));
            reportRow(QAccessible::SelectionRemove, deselected.indexes().value(0));
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): past QTableView's own report
            this->QAbstractItemView::selectionChanged(selected, deselected);
        } else {
            View::selectionChanged(selected, deselected);
        }
    }

    // The search by typed names, as Qt's views search, with the search's time and text kept here
    // so that the Space key knows whether it joins one.
    void keyboardSearch(const QString& search) override {
        const QAbstractItemModel* model = this->model();
        const int rows = model ? model->rowCount(this->rootIndex()) : 0;
        if (rows == 0 || search.isEmpty()) {
            return;
        }
        const bool joins = searchUnderWay();
        m_search = joins ? m_search + search : search;
        m_lastTyped.start();
        // A new search starts after the row the keyboard stands on, and so does a letter typed again
        // and again ("aaa"), which steps through the rows whose names start with it.
        const bool sameLetter = m_search.count(m_search.back()) == m_search.size();
        // Compared as search keys, as the lists' searches compare (ComposedForm::searchKey): an
        // accent typed apart finds a name that has it composed, and the other way round, "i" finds
        // "İzmir" and "f" a name written with a fullwidth or ligature letter.
        const QString wanted = ComposedForm::searchKey(sameLetter ? QString(m_search.back()) : m_search);
        const QModelIndex current = this->currentIndex();
        const int start = current.isValid() ? current.row() + ((!joins || sameLetter) ? 1 : 0) : 0;
        for (int step = 0; step < rows; ++step) {
            const QModelIndex row = model->index((start + step) % rows, 0, this->rootIndex());
            if (this->isIndexHidden(row) || !row.flags().testFlag(Qt::ItemIsEnabled) ||
                !ComposedForm::searchKey(rowName(row)).startsWith(wanted)) {
                continue;
            }
            m_movingByKeys = true;
            this->setCurrentIndex(row);
            m_movingByKeys = false;
            return;
        }
    }

private:
    // A key that types: text without Ctrl, Alt or Meta (Shift makes capitals).
    static bool isTyping(const QKeyEvent* event) {
        const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        return !event->text().isEmpty() && event->text().at(0).isPrint() && !(event->modifiers() & commands);
    }

    // A key pressed on the way to a letter: a modifier, or a dead or compose key.
    static bool isPartOfALetter(int key) {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Multi_key:
            return true;
        default:
            return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
        }
    }

    // A search is under way while the last letter of it was typed within the application's
    // keyboard input interval.
    bool searchUnderWay() const {
        return m_lastTyped.isValid() && m_lastTyped.elapsed() < QApplication::keyboardInputInterval();
    }
    void endSearch() {
        m_lastTyped.invalidate();
        m_search.clear();
    }

    // The name a row is found by: its text, or the name assistive technology reads when the row
    // shows no text of its own (a row drawn by a widget of its own).
    static QString rowName(const QModelIndex& row) {
        const QString text = row.data(Qt::DisplayRole).toString();
        return text.isEmpty() ? row.data(Qt::AccessibleTextRole).toString() : text;
    }

    void pressStar(const QModelIndex& current) {
        const int row = current.row();
        RowStar::press(current);
        // A list that draws itself anew after a star forgets the row the keyboard stood on: the
        // keyboard stays at that place (the last row when the list became shorter).
        const int rows = this->model() ? this->model()->rowCount(this->rootIndex()) : 0;
        const int keep = qMin(row, rows - 1);
        if (keep >= 0 && this->currentIndex().row() != keep && this->selectionModel()) {
            this->selectionModel()->setCurrentIndex(this->model()->index(keep, 0, this->rootIndex()),
                                                    QItemSelectionModel::NoUpdate);
        }
    }

    void reportRow(QAccessible::Event event, const QModelIndex& index) {
        if (QAccessible::isActive() && index.isValid()) {
            QAccessibleEvent report(this, event);
            report.setChild(index.row());
            QAccessible::updateAccessibility(&report);
        }
    }

    bool m_movingByKeys = false;
    QString m_search;
    QElapsedTimer m_lastTyped;
};
