// The toolkit's keyboard, as a keyboard user meets it in an active window: a list whose rows are
// chosen is one stop of the focus chain, its arrows and typed names only move, and Return, Enter
// or Space choose the row moved to; the drop-down list takes the keyboard when it opens and gives it
// back when it closes; a held key chooses once; text an input method composes joins a search;
// Return clicks the focused button of every window, once however long it is held; the controls the toolkit
// draws itself show a ring where the keyboard brought the focus, and none where a click did.
#include "AccessibleActions.h"
#include "KeysReaching.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "ui/ChoosingItemView.h"
#include "ui/FocusRing.h"
#include "ui/MacToggle.h"
#include "ui/PopUpList.h"
#include "ui/SegmentedControl.h"
#include "ui/TRButton.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRCheckBoxButton.h"
#include "ui/TRProtocolButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QStringList kNames{"Algeria", "Australia", "Germany", "Greece", "Niger", "Norway"};

// The two item views the program's lists are made of, choosing as the program's do: by selecting.
class ChoosingListView : public ChoosingItemView<QListView> {
public:
    void chooseRow(int row) override {
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
};
class ChoosingTable : public ChoosingItemView<QTableWidget> {
public:
    void chooseRow(int row) override {
        selectionModel()->setCurrentIndex(model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

// Presses a key on whatever has the keyboard focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << "nothing has the keyboard focus";
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// Names whose rows cannot be edited, as those of every list that chooses.
class ReadOnlyNames : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QStringListModel::flags(index) & ~Qt::ItemIsEditable;
    }
};

// A window of a button, the list and another button, active.
class KeyboardListsTest : public testing::Test {
protected:
    // The view between the buttons; a view laid over the window (a drop-down list) is placed by
    // its owner, not by the layout.
    void showWindow(QWidget* view, bool laidOver = false) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QPushButton(QStringLiteral("Before"), window.get());
        layout->addWidget(before);
        view->setParent(window.get());
        if (!laidOver) {
            layout->addWidget(view);
        }
        after = new QPushButton(QStringLiteral("After"), window.get());
        layout->addWidget(after);
        window->resize(300, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window.get()));
    }

    // A list of the names, none of its rows editable, shown with the keyboard on it.
    QAbstractItemView* showReadOnlyList(const QStringList& names) {
        auto* view = new ChoosingListView();
        view->setModel(new ReadOnlyNames(names, view));
        showWindow(view);
        view->setFocus(Qt::TabFocusReason);
        return view;
    }

    std::unique_ptr<QWidget> window;
    QPushButton* before = nullptr;
    QPushButton* after = nullptr;
};

struct ViewKind {
    const char* name;
    std::function<QAbstractItemView*()> make;
};

QList<ViewKind> viewKinds() {
    return {
        {"list view",
         [] {
             auto* view = new ChoosingListView();
             view->setModel(new QStringListModel(kNames, view));
             return static_cast<QAbstractItemView*>(view);
         }},
        {"table",
         [] {
             auto* table = new ChoosingTable();
             table->setColumnCount(1);
             table->setRowCount(int(kNames.size()));
             for (int row = 0; row < kNames.size(); ++row) {
                 table->setItem(row, 0, new QTableWidgetItem(kNames.at(row)));
             }
             table->setSelectionBehavior(QAbstractItemView::SelectRows);
             table->setSelectionMode(QAbstractItemView::SingleSelection);
             table->setEditTriggers(QAbstractItemView::NoEditTriggers);
             return static_cast<QAbstractItemView*>(table);
         }},
    };
}

int selectedRow(const QAbstractItemView* view) {
    const QModelIndexList rows = view->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

TEST_F(KeyboardListsTest, TabAndShiftTabLeaveEveryKindOfList) {
    for (const ViewKind& kind : viewKinds()) {
        SCOPED_TRACE(kind.name);
        QAbstractItemView* view = kind.make();
        showWindow(view);
        struct Leave {
            const char* what;
            int key;
            Qt::KeyboardModifiers modifiers;
            QWidget* to;
        };
        for (const Leave& leave :
             {Leave{"Tab", Qt::Key_Tab, Qt::NoModifier, after},
              Leave{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, before},
              Leave{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, after},
              Leave{"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before}}) {
            SCOPED_TRACE(leave.what);
            view->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Down);
            press(leave.key, leave.modifiers);
            EXPECT_EQ(QApplication::focusWidget(), leave.to);
        }
        // And Tab comes back into it from the button before.
        before->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(selectedRow(view), -1) << "nothing chosen on the way";
    }
}

TEST_F(KeyboardListsTest, KeysMoveWithinAListAndReturnEnterOrSpaceChooseTheRowMovedTo) {
    struct Move {
        const char* what;
        std::function<void(QAbstractItemView*)> keys;
        int current;
        // Space after typing joins the search (TypingNeverChooses).
        bool typed = false;
    };
    const Move moves[] = {
        {"Down twice",
         [](QAbstractItemView*) {
             press(Qt::Key_Down);
             press(Qt::Key_Down);
         },
         2},
        {"End", [](QAbstractItemView*) { press(Qt::Key_End); }, 5},
        {"End then Up",
         [](QAbstractItemView*) {
             press(Qt::Key_End);
             press(Qt::Key_Up);
         },
         4},
        {"typing a name", [](QAbstractItemView* view) { QTest::keyClicks(view, QStringLiteral("Gr")); }, 3,
         true},
    };
    const int chooseKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
    for (const ViewKind& kind : viewKinds()) {
        for (const Move& move : moves) {
            for (int chooseKey : chooseKeys) {
                if (move.typed && chooseKey == Qt::Key_Space) {
                    continue;
                }
                SCOPED_TRACE(std::string(kind.name) + ", " + move.what + ", key " +
                             std::to_string(chooseKey));
                QAbstractItemView* view = kind.make();
                showWindow(view);
                view->setFocus(Qt::TabFocusReason);
                EXPECT_EQ(view->currentIndex().row(), 0) << "the keyboard comes in on the first row";
                move.keys(view);
                EXPECT_EQ(view->currentIndex().row(), move.current);
                EXPECT_EQ(selectedRow(view), -1) << "moving chooses nothing";
                press(chooseKey, chooseKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                EXPECT_EQ(selectedRow(view), move.current);
                EXPECT_EQ(QApplication::focusWidget(), view);
            }
        }
    }
}

TEST_F(KeyboardListsTest, TypingNeverChoosesSpaceJoinsASearchUnderWayAndReturnChooses) {
    const QStringList names{"Algeria", "New Caledonia", "New Zealand", "Niger", "Norway"};
    const QList<ViewKind> kinds{
        {"list view",
         [&names] {
             auto* view = new ChoosingListView();
             view->setModel(new QStringListModel(names, view));
             return static_cast<QAbstractItemView*>(view);
         }},
        {"table whose rows show no text, named for assistive technology",
         [&names] {
             auto* table = new ChoosingTable();
             table->setColumnCount(1);
             table->setRowCount(int(names.size()));
             for (int row = 0; row < names.size(); ++row) {
                 auto* item = new QTableWidgetItem();
                 item->setData(Qt::AccessibleTextRole, names.at(row));
                 table->setItem(row, 0, item);
             }
             table->setSelectionBehavior(QAbstractItemView::SelectRows);
             table->setSelectionMode(QAbstractItemView::SingleSelection);
             table->setEditTriggers(QAbstractItemView::NoEditTriggers);
             return static_cast<QAbstractItemView*>(table);
         }},
    };
    for (const ViewKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QAbstractItemView* view = kind.make();
        showWindow(view);
        view->setFocus(Qt::TabFocusReason);
        {
            // However slowly the test runs, the letters make one search.
            const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
            // As a keyboard types it: Shift pressed before each capital.
            for (const QChar letter : QStringLiteral("New Zealand")) {
                if (letter.isUpper()) {
                    QTest::keyPress(view, Qt::Key_Shift);
                }
                QTest::keyClick(view, letter.toLatin1(),
                                letter.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
                if (letter.isUpper()) {
                    QTest::keyRelease(view, Qt::Key_Shift);
                }
            }
            EXPECT_EQ(view->currentIndex().row(), 2) << "the space and the second word joined the search";
            EXPECT_EQ(selectedRow(view), -1) << "typing chose nothing";
            QTest::keyClicks(view, QStringLiteral("n"));
            press(Qt::Key_Space);
            EXPECT_EQ(view->currentIndex().row(), 2) << "a search that finds nothing moves nowhere";
            EXPECT_EQ(selectedRow(view), -1);

            // Return and Enter always choose, also in the middle of a search.
            press(Qt::Key_Escape); // a key that types nothing: the next letter starts a new search
            QTest::keyClicks(view, QStringLiteral("Alg"));
            EXPECT_EQ(view->currentIndex().row(), 0);
            press(Qt::Key_Return);
            EXPECT_EQ(selectedRow(view), 0);
            QTest::keyClicks(view, QStringLiteral("Nor"));
            press(Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(selectedRow(view), 4);

            // A key that types nothing ends the search: Space then chooses.
            QTest::keyClicks(view, QStringLiteral("New"));
            press(Qt::Key_Down);
            EXPECT_EQ(view->currentIndex().row(), 2);
            press(Qt::Key_Space);
            EXPECT_EQ(selectedRow(view), 2);
        }
        // Once the interval has passed since the last letter, Space chooses too.
        QTest::keyClicks(view, QStringLiteral("Nig"));
        EXPECT_EQ(view->currentIndex().row(), 3);
        const TestSupport::KeyboardInputInterval ended(0);
        press(Qt::Key_Space);
        EXPECT_EQ(selectedRow(view), 3);
    }
}

TEST_F(KeyboardListsTest, APointerClickStillChoosesTheRowUnderIt) {
    for (const ViewKind& kind : viewKinds()) {
        SCOPED_TRACE(kind.name);
        QAbstractItemView* view = kind.make();
        showWindow(view);
        const QRect row = view->visualRect(view->model()->index(4, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(selectedRow(view), 4);
    }
}

TEST_F(KeyboardListsTest, ADropDownListTakesTheKeyboardAndGivesItBack) {
    auto* list = new PopUpList();
    showWindow(list, true);
    list->setRowCount(3);
    for (int row = 0; row < 3; ++row) {
        list->setItem(row, 0, new QTableWidgetItem(kNames.at(row)));
    }
    QSignalSpy selected(list, &PopUpList::rowSelected);
    const QRect frame(10, 10, 200, 90);

    // Opened from the first button: the keyboard on its first row.
    list->popUp(before, frame);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry(), frame);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 0);

    // Another window coming to the front leaves it open, and the keyboard finds it again when the
    // window comes back.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&other));
    EXPECT_TRUE(list->isVisible());
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window.get()));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    other.hide();

    // Escape closes it, back to its button.
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(selected.count(), 0);

    // Return chooses; the owner closes the list, and the keyboard is back on the button.
    QObject::connect(list, &PopUpList::rowSelected, list, [list] { list->dismiss(); });
    list->popUp(before, frame);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // A row's accessible action chooses it too.
    list->popUp(before, frame);
    EXPECT_TRUE(AccessibleActions::perform(AccessibleActions::child(list, 2), AccessibleActions::press()));
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 2);

    // Closed while something else has the keyboard: the keyboard stays there.
    list->popUp(before, frame);
    list->setFocus(Qt::OtherFocusReason);
    after->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(list->isVisible()) << "the keyboard left it";
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(KeyboardListsTest, ReturnClicksTheFocusedButtonOutsideDialogsAsSpaceDoes) {
    auto* list = new ChoosingListView();
    showWindow(list);
    auto* box = new QCheckBox(QStringLiteral("Redial"), window.get());
    auto* toggle = new MacToggle(window.get());
    window->layout()->addWidget(box);
    window->layout()->addWidget(toggle);
    box->show();
    toggle->show();
    QSignalSpy clicked(after, &QPushButton::clicked);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        const int clicksBefore = int(clicked.count());
        after->setFocus(Qt::TabFocusReason);
        press(key, modifiers);
        EXPECT_EQ(clicked.count(), clicksBefore + 1);
        const bool checked = box->isChecked();
        box->setFocus(Qt::TabFocusReason);
        press(key, modifiers);
        EXPECT_NE(box->isChecked(), checked);
        const bool on = toggle->isOn();
        toggle->setFocus(Qt::TabFocusReason);
        press(key, modifiers);
        EXPECT_NE(toggle->isOn(), on);
    }

    // In a dialog Return keeps its meaning there: its default button, not the focused check box.
    window->hide();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* dialogBox = new QCheckBox(QStringLiteral("Do not show again"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(dialogBox);
    layout->addWidget(ok);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&dialog));
    dialogBox->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), dialogBox);
    press(Qt::Key_Return);
    EXPECT_FALSE(dialogBox->isChecked());
    EXPECT_EQ(accepted.count(), 1);
}

// A key held down: its press, then the presses the keyboard repeats while it is held, then its
// release.
void hold(QWidget* target, int key, int repeats) {
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text, i > 0);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// A list that counts its choices.
template <class View> class CountingList : public ChoosingItemView<View> {
public:
    void chooseRow(int) override { ++choices; }
    int choices = 0;
};

TEST_F(KeyboardListsTest, AChoosingKeyChoosesOncePerPressHoweverLongItIsHeld) {
    const QList<ViewKind> kinds{
        {"list view",
         [] {
             auto* view = new CountingList<QListView>();
             view->setModel(new QStringListModel(kNames, view));
             return static_cast<QAbstractItemView*>(view);
         }},
        {"table",
         [] {
             auto* table = new CountingList<QTableWidget>();
             table->setColumnCount(1);
             table->setRowCount(int(kNames.size()));
             for (int row = 0; row < kNames.size(); ++row) {
                 table->setItem(row, 0, new QTableWidgetItem(kNames.at(row)));
             }
             return static_cast<QAbstractItemView*>(table);
         }},
    };
    for (const ViewKind& kind : kinds) {
        QAbstractItemView* view = kind.make();
        showWindow(view);
        const auto choices = [view] {
            if (auto* list = dynamic_cast<CountingList<QListView>*>(view)) {
                return list->choices;
            }
            return dynamic_cast<CountingList<QTableWidget>*>(view)->choices;
        };
        view->setFocus(Qt::TabFocusReason);
        int expected = 0;
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(kind.name) + ", key " + std::to_string(key));
            hold(view, key, 3);
            EXPECT_EQ(choices(), ++expected) << "a held key chose again";
        }
    }
}

TEST_F(KeyboardListsTest, ReturnPressesTheFocusedButtonOfEveryWindowOnceHoweverLongItIsHeld) {
    showWindow(new ChoosingListView());
    // A window: a dialog or a sheet over the window, its button to press, and the dialog's default
    // button, which the key must leave alone.
    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        bool autoDefault;
        bool withDefault;
    };
    const Case cases[] = {
        {"main window", [] { return nullptr; }, false, false},
        {"dialog whose buttons have no default", [] { return new QDialog(); }, false, false},
        {"dialog whose buttons become its default when focused", [] { return new QDialog(); }, true, false},
        {"dialog with a default button", [] { return new QDialog(); }, true, true},
        {"sheet over the window",
         [this] {
             auto* sheet = new QDialog(window.get());
             sheet->setWindowModality(Qt::WindowModal);
             return sheet;
         },
         false, true},
    };
    for (const Case& c : cases) {
        for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.name) + ", key " + std::to_string(key));
            std::unique_ptr<QDialog> dialog(c.open());
            QPushButton* button = after;
            QPushButton* defaultButton = nullptr;
            if (dialog) {
                auto* layout = new QVBoxLayout(dialog.get());
                button = new QPushButton(QStringLiteral("Send"), dialog.get());
                layout->addWidget(button);
                if (c.withDefault) {
                    defaultButton = new QPushButton(QStringLiteral("Cancel"), dialog.get());
                    defaultButton->setDefault(true);
                    layout->addWidget(defaultButton);
                }
                button->setAutoDefault(c.autoDefault);
                dialog->show();
                dialog->activateWindow();
                ASSERT_TRUE(TestSupport::waitForActiveWindow(dialog.get()));
            }
            QSignalSpy clicked(button, &QPushButton::clicked);
            std::unique_ptr<QSignalSpy> defaultClicked(
                defaultButton ? new QSignalSpy(defaultButton, &QPushButton::clicked) : nullptr);
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), button);
            hold(button, key, 2);
            EXPECT_EQ(clicked.count(), 1);
            if (defaultClicked) {
                EXPECT_EQ(defaultClicked->count(), 0) << "the key went to the default button";
            }
        }
    }
}

using WindowKeys::deliver;
using KeyStep = WindowKeys::Step;

TEST_F(KeyboardListsTest, AHeldKeyActsOnceHoweverTheToolkitMarksItsRepeats) {
    // How the keyboard sends a key held for a while, and two presses of the user's.
    struct Holding {
        const char* name;
        QList<KeyStep> steps;
        int presses;
    };
    const Holding holdings[] = {
        {"presses with no release between, none marked as a repeat",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyPress, 1500},
          {QEvent::KeyPress, 1540},
          {QEvent::KeyRelease, 1600}},
         1},
        {"the X server's repeats: a release and a press at one moment, some unmarked",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyRelease, 1500},
          {QEvent::KeyPress, 1500},
          {QEvent::KeyRelease, 1540, true},
          {QEvent::KeyPress, 1540, true},
          {QEvent::KeyRelease, 1580},
          {QEvent::KeyPress, 1580},
          {QEvent::KeyRelease, 1700}},
         1},
        {"two presses, released between",
         {{QEvent::KeyPress, 1000},
          {QEvent::KeyRelease, 1100},
          {QEvent::KeyPress, 1300},
          {QEvent::KeyRelease, 1400}},
         2},
    };
    // Each control that acts on a key: made in the window (or a dialog over it), how often it acted.
    struct Control {
        const char* name;
        int key;
        std::function<QWidget*()> make;
        std::function<int()> acted;
    };
    int buttonClicks = 0;
    int connectClicks = 0;
    int segmentPresses = 0;
    int defaultClicks = 0;
    int toggleFlips = 0;
    CountingList<QListView>* list = nullptr;
    MacToggle* toggle = nullptr;
    std::unique_ptr<QDialog> dialog;
    const auto makeButton = [&] {
        auto* button = new TRButton(QStringLiteral("Send"));
        QObject::connect(button, &QPushButton::clicked, [&] { ++buttonClicks; });
        return static_cast<QWidget*>(button);
    };
    const Control controls[] = {
        {"focused button", Qt::Key_Return, makeButton, [&] { return buttonClicks; }},
        {"focused button, Space", Qt::Key_Space, makeButton, [&] { return buttonClicks; }},
        {"list row", Qt::Key_Return,
         [&] {
             list = new CountingList<QListView>();
             list->setModel(new QStringListModel(kNames, list));
             return static_cast<QWidget*>(list);
         },
         [&] { return list->choices; }},
        {"switch", Qt::Key_Return,
         [&] {
             toggle = new MacToggle();
             return static_cast<QWidget*>(toggle);
         },
         [&] { return toggleFlips; }},
        {"connect button", Qt::Key_Return,
         [&] {
             auto* host = new TRCConnectButtonView();
             host->setFixedSize(120, 120);
             QObject::connect(host, &TRCConnectButtonView::clicked, host, [&] { ++connectClicks; });
             return static_cast<QWidget*>(host);
         },
         [&] { return connectClicks; }},
        {"segmented control", Qt::Key_Return,
         [&] {
             auto* bar = new SegmentedControl(QColor(35, 147, 226));
             bar->addTab(QStringLiteral("General"));
             bar->addTab(QStringLiteral("Connection"));
             QObject::connect(bar, &SegmentedControl::segmentPressed, bar, [&] { ++segmentPresses; });
             return static_cast<QWidget*>(bar);
         },
         [&] { return segmentPresses; }},
        {"a dialog's default button, from its field", Qt::Key_Return,
         [&] {
             dialog = std::make_unique<QDialog>();
             auto* layout = new QVBoxLayout(dialog.get());
             auto* field = new QLineEdit(dialog.get());
             auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog.get());
             auto* send = new QPushButton(QStringLiteral("Send"), dialog.get());
             send->setDefault(true);
             QObject::connect(send, &QPushButton::clicked, [&] { ++defaultClicks; });
             layout->addWidget(field);
             layout->addWidget(cancel);
             layout->addWidget(send);
             dialog->show();
             dialog->activateWindow();
             EXPECT_TRUE(TestSupport::waitForActiveWindow(dialog.get()));
             return static_cast<QWidget*>(field);
         },
         [&] { return defaultClicks; }},
    };
    for (const Control& c : controls) {
        for (const Holding& holding : holdings) {
            SCOPED_TRACE(std::string(c.name) + ", " + holding.name);
            buttonClicks = connectClicks = segmentPresses = defaultClicks = toggleFlips = 0;
            dialog.reset();
            QWidget* control = c.make();
            if (!dialog) {
                showWindow(control);
            }
            control->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), control);
            for (const KeyStep& step : holding.steps) {
                const bool wasOn = toggle && control == toggle && toggle->isOn();
                deliver(control->window(), c.key, step);
                if (toggle && control == toggle && toggle->isOn() != wasOn) {
                    ++toggleFlips;
                }
            }
            EXPECT_EQ(c.acted(), holding.presses);
        }
    }
    dialog.reset();
}

// Return on a button opens a sheet; the key's release comes to the window under the sheet, whose
// keys the toolkit drops while the sheet holds it back. The next Return, in the sheet, is a press of
// its own and presses the sheet's button; the toolkit's repeats of a key held on into the sheet
// press nothing.
TEST_F(KeyboardListsTest, ReturnAfterAReleaseTheSheetHidFromTheWindowPressesTheSheetsButton) {
    auto* logout = new TRButton(QStringLiteral("Logout"));
    showWindow(logout);
    QDialog sheet(window.get());
    sheet.setWindowModality(Qt::WindowModal);
    auto* yes = new TRButton(QStringLiteral("YES"), &sheet);
    QSignalSpy yesClicked(yes, &QPushButton::clicked);
    QObject::connect(logout, &QPushButton::clicked, &sheet, [&] {
        sheet.open();
        yes->setFocus(Qt::OtherFocusReason);
    });
    logout->setFocus(Qt::TabFocusReason);
    QWindow* under = window->windowHandle();
    QTest::keyPress(under, Qt::Key_Return);
    ASSERT_TRUE(sheet.isVisible());
    sheet.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&sheet));
    // Held on: the toolkit's repeats come to the sheet.
    deliver(&sheet, Qt::Key_Return, {QEvent::KeyPress, 0, true});
    deliver(&sheet, Qt::Key_Return, {QEvent::KeyPress, 0, true});
    EXPECT_EQ(yesClicked.count(), 0) << "a repeat of the key that opened the sheet pressed its button";
    QTest::keyRelease(under, Qt::Key_Return); // dropped: the window is held back
    ASSERT_EQ(QApplication::focusWidget(), yes);
    QTest::keyClick(sheet.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(yesClicked.count(), 1) << "Return in the sheet counted as the key held on";
}

// A list whose choice opens a form: the keyboard goes to the form's field.
class ListOpeningAForm : public ChoosingItemView<QListView> {
public:
    void chooseRow(int) override { field->setFocus(Qt::OtherFocusReason); }
    QWidget* field = nullptr;
};

// A press that chose and moved the keyboard to a field (a row or a button opening a form in the
// window, a button opening a sheet) spends its key: neither its repeats, however the keyboard sends
// them, nor its release reach the field; the key's next press is one of its own. A key held in the
// field it was pressed in types on.
TEST_F(KeyboardListsTest, AKeyWhosePressMovedTheFocusReachesNoControlUntilItIsPressedAgain) {
    std::unique_ptr<QDialog> sheet;
    QLineEdit* field = nullptr;
    // A control beside a field in a form, which is what the window shows.
    const auto beside = [&field](QWidget* control) {
        auto* form = new QWidget();
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(control);
        field = new QLineEdit(form);
        layout->addWidget(field);
        return form;
    };
    const auto buttonOpening = [](std::function<void()> open) {
        auto* button = new TRButton(QStringLiteral("Request"));
        QObject::connect(button, &QPushButton::clicked, button, open);
        return button;
    };
    struct Case {
        const char* name;
        int key;
        // Makes the form, and answers the control the key is pressed on.
        std::function<QWidget*(QWidget*& form)> make;
        QString typed{}; // what the field holds after the hold
        bool opensASheet = false;
    };
    const auto listOpeningAForm = [&](QWidget*& form) -> QWidget* {
        auto* list = new ListOpeningAForm();
        list->setModel(new QStringListModel(kNames, list));
        list->setCurrentIndex(list->model()->index(0, 0));
        form = beside(list);
        list->field = field;
        return list;
    };
    const auto buttonOpeningAForm = [&](QWidget*& form) -> QWidget* {
        QPushButton* button = buttonOpening([&field] { field->setFocus(Qt::OtherFocusReason); });
        form = beside(button);
        return button;
    };
    const Case cases[] = {
        {"list row opening a form", Qt::Key_Space, listOpeningAForm},
        {"list row opening a form", Qt::Key_Return, listOpeningAForm},
        {"button opening a form", Qt::Key_Return, buttonOpeningAForm},
        {"button opening a sheet",
         Qt::Key_Return,
         [&](QWidget*& form) -> QWidget* {
             QPushButton* button = buttonOpening([&] {
                 sheet->open();
                 field->setFocus(Qt::OtherFocusReason);
             });
             form = new QWidget();
             (new QVBoxLayout(form))->addWidget(button);
             return button;
         },
         {},
         true},
        {"the field it is held in", Qt::Key_Space,
         [&](QWidget*& form) -> QWidget* {
             form = beside(new QPushButton(QStringLiteral("Before")));
             return field;
         },
         QStringLiteral("    ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", key " + std::to_string(c.key));
        sheet.reset();
        QWidget* form = nullptr;
        QWidget* control = c.make(form);
        showWindow(form);
        if (c.opensASheet) {
            sheet = std::make_unique<QDialog>(window.get());
            sheet->setWindowModality(Qt::WindowModal);
            field = new QLineEdit(sheet.get());
        }
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        const auto* reaching = new KeysReaching(field);
        const bool typesOn = control == field;

        deliver(window.get(), c.key, {QEvent::KeyPress, 1000});
        QWidget* focusWindow = window.get();
        bool marked = false;
        if (sheet) {
            sheet->activateWindow();
            ASSERT_TRUE(TestSupport::waitForActiveWindow(sheet.get()));
            // Off X11 an unmarked press in another window counts as a press of its own (the release
            // may have been dropped under the sheet): the toolkit's repeats come to the sheet marked.
            focusWindow = sheet.get();
            marked = true;
        }
        ASSERT_EQ(QApplication::focusWidget(), field) << "the press chose nothing";
        // The first repeats unmarked, as the toolkit leaves some.
        for (quint64 at : {1500, 1540, 1580}) {
            deliver(focusWindow, c.key, {QEvent::KeyPress, at, marked || at == 1580});
        }
        deliver(focusWindow, c.key, {QEvent::KeyRelease, 1600});
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_EQ(reaching->count, typesOn ? 5 : 0) << "keys of the hold reached the field";

        // Pressed again: the key types.
        deliver(focusWindow, Qt::Key_Space, {QEvent::KeyPress, 3000});
        deliver(focusWindow, Qt::Key_Space, {QEvent::KeyRelease, 3100});
        EXPECT_EQ(field->text(), c.typed + QStringLiteral(" ")) << "the next press went nowhere";
        sheet.reset();
    }
}

// A key held while the program loses the keyboard (another program's window comes to the front)
// is released there, unseen: its next press here is a press of its own.
TEST_F(KeyboardListsTest, AKeyHeldWhileTheWindowLosesActivationIsNoRepeatAtItsNextPress) {
    auto* list = new CountingList<QListView>();
    list->setModel(new QStringListModel(kNames, list));
    list->setCurrentIndex(list->model()->index(0, 0));
    showWindow(list);
    list->setFocus(Qt::TabFocusReason);
    deliver(window.get(), Qt::Key_Return, {QEvent::KeyPress, 1000});
    ASSERT_EQ(list->choices, 1);
    // The window system activates another program's window, then this one again.
    QWindowSystemInterface::handleWindowActivated(nullptr);
    ASSERT_TRUE(
        TestSupport::waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    QWindowSystemInterface::handleWindowActivated(window->windowHandle());
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window.get()));
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_EQ(QApplication::focusWidget(), list);

    deliver(window.get(), Qt::Key_Return, {QEvent::KeyPress, 5000});
    EXPECT_EQ(list->choices, 2) << "the press counted as a repeat of the key held before";
    deliver(window.get(), Qt::Key_Return, {QEvent::KeyRelease, 5100});
}

// The window system activates another program's window, or the window manager takes the keyboard
// for a moment, then gives it back to the window.
void loseActivationForAMoment(QWidget* window) {
    QWindowSystemInterface::handleWindowActivated(nullptr);
    ASSERT_TRUE(
        TestSupport::waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    QWindowSystemInterface::handleWindowActivated(window->windowHandle());
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
}

// A form of two pages in a dialog: the first page's default button goes on to the second page,
// whose button (the thanks' OK) has the keyboard then; a press of that button closes the form.
struct TwoPageDialog {
    explicit TwoPageDialog(QWidget* over) {
        dialog = std::make_unique<QDialog>(over);
        if (over) {
            dialog->setWindowModality(Qt::WindowModal);
        }
        auto* pages = new QStackedWidget(dialog.get());
        (new QVBoxLayout(dialog.get()))->addWidget(pages);
        auto* form = new QWidget();
        auto* formLayout = new QVBoxLayout(form);
        formLayout->addWidget(new QLineEdit(form));
        next = new TRButton(QStringLiteral("Done"), form);
        next->setDefault(true);
        formLayout->addWidget(next);
        pages->addWidget(form);
        auto* thanks = new QWidget();
        ok = new TRButton(QStringLiteral("OK"), thanks);
        (new QVBoxLayout(thanks))->addWidget(ok);
        pages->addWidget(thanks);
        QObject::connect(next, &QPushButton::clicked, pages, [this, pages] {
            ++nextPresses;
            pages->setCurrentIndex(1);
            ok->setFocus(Qt::OtherFocusReason);
        });
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), [this] {
            ++okPresses;
            dialog->accept();
        });
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(TestSupport::waitForActiveWindow(dialog.get()));
        next->setFocus(Qt::TabFocusReason);
    }
    std::unique_ptr<QDialog> dialog;
    TRButton* next = nullptr;
    TRButton* ok = nullptr;
    int nextPresses = 0;
    int okPresses = 0;
};

// How the keyboard sends a key held for a while: its press, then its repeats (on X11 none of them
// marked as one, elsewhere some), then its release.
const QList<KeyStep>& heldKeySteps(bool x11) {
    static const QList<KeyStep> onX11{{QEvent::KeyPress, 1000},
                                      {QEvent::KeyPress, 1500},
                                      {QEvent::KeyPress, 1540},
                                      {QEvent::KeyPress, 1580},
                                      {QEvent::KeyRelease, 1600}};
    static const QList<KeyStep> marked{{QEvent::KeyPress, 1000},
                                       {QEvent::KeyPress, 1500},
                                       {QEvent::KeyPress, 1540, true},
                                       {QEvent::KeyPress, 1580, true},
                                       {QEvent::KeyRelease, 1600}};
    return x11 ? onX11 : marked;
}

// Return held with Shift, Ctrl or Alt on a dialog's or a sheet's default button, which the toolkit
// clicks on every Return whatever the modifiers: one press, and the page it brought stays, its
// button (which has the keyboard now, and which the toolkit would click too) left alone.
TEST_F(KeyboardListsTest, AHeldKeyPressesOnceWhateverModifiersAreDown) {
    showWindow(new ChoosingListView());
    for (const bool sheet : {false, true}) {
        for (const Qt::KeyboardModifier modifier :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
                for (const bool x11 : {true, false}) {
                    SCOPED_TRACE(std::string(sheet ? "sheet" : "dialog") + ", modifier " +
                                 std::to_string(modifier) + ", key " + std::to_string(key) +
                                 (x11 ? ", repeats unmarked" : ", repeats marked"));
                    TwoPageDialog form(sheet ? window.get() : nullptr);
                    ASSERT_EQ(QApplication::focusWidget(), form.next);
                    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter
                                                                ? modifier | Qt::KeypadModifier
                                                                : Qt::KeyboardModifiers(modifier);
                    for (const KeyStep& step : heldKeySteps(x11)) {
                        deliver(form.dialog.get(), key, step, modifiers);
                    }
                    EXPECT_EQ(form.nextPresses, 1);
                    EXPECT_EQ(form.okPresses, 0) << "a repeat pressed the next page's button";
                    EXPECT_TRUE(form.dialog->isVisible());
                    // Pressed again, the key presses the button that has the keyboard.
                    deliver(form.dialog.get(), key, {QEvent::KeyPress, 3000}, modifiers);
                    deliver(form.dialog.get(), key, {QEvent::KeyRelease, 3100}, modifiers);
                    EXPECT_EQ(form.okPresses, 1) << "the next press went nowhere";
                }
            }
        }
    }
}

// A key held while the window loses the keyboard for a moment (the window manager takes it) stays
// held: its repeats marked as such when the window has it again press nothing, and a key its press
// spent stays spent, whatever modifiers are down.
TEST_F(KeyboardListsTest, AKeyHeldWhileTheWindowLosesTheKeyboardForAMomentPressesNothingMore) {
    // Space on a list row whose choice brings the keyboard to a field: the field stays empty.
    {
        SCOPED_TRACE("Space on a row opening a form");
        auto* form = new QWidget();
        auto* layout = new QVBoxLayout(form);
        auto* list = new ListOpeningAForm();
        list->setModel(new QStringListModel(kNames, list));
        list->setCurrentIndex(list->model()->index(0, 0));
        auto* field = new QLineEdit(form);
        list->field = field;
        layout->addWidget(list);
        layout->addWidget(field);
        showWindow(form);
        list->setFocus(Qt::TabFocusReason);
        deliver(window.get(), Qt::Key_Space, {QEvent::KeyPress, 1000});
        ASSERT_EQ(QApplication::focusWidget(), field);
        ASSERT_NO_FATAL_FAILURE(loseActivationForAMoment(window.get()));
        for (const quint64 at : {1500, 1540, 1580}) {
            deliver(window.get(), Qt::Key_Space, {QEvent::KeyPress, at, true});
        }
        deliver(window.get(), Qt::Key_Space, {QEvent::KeyRelease, 1600});
        EXPECT_EQ(field->text(), QString()) << "the held key typed into the field";
        deliver(window.get(), Qt::Key_Space, {QEvent::KeyPress, 3000});
        deliver(window.get(), Qt::Key_Space, {QEvent::KeyRelease, 3100});
        EXPECT_EQ(field->text(), QStringLiteral(" ")) << "the next press went nowhere";
    }
    // Shift+Return on a sheet's default button: the next page's button is not pressed.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(modifiers ? "Shift+Return on a sheet's default button"
                               : "Return on a sheet's default button");
        showWindow(new ChoosingListView());
        TwoPageDialog form(window.get());
        deliver(form.dialog.get(), Qt::Key_Return, {QEvent::KeyPress, 1000}, modifiers);
        ASSERT_EQ(form.nextPresses, 1);
        ASSERT_NO_FATAL_FAILURE(loseActivationForAMoment(form.dialog.get()));
        for (const quint64 at : {1500, 1540, 1580}) {
            deliver(form.dialog.get(), Qt::Key_Return, {QEvent::KeyPress, at, true}, modifiers);
        }
        deliver(form.dialog.get(), Qt::Key_Return, {QEvent::KeyRelease, 1600}, modifiers);
        EXPECT_EQ(form.okPresses, 0) << "a repeat pressed the next page's button";
        EXPECT_TRUE(form.dialog->isVisible());
    }
}

// A held Tab moves the keyboard on at each of its repeats, as a key that presses nothing: Tab is
// no key that presses, and no move of the focus spends it.
TEST_F(KeyboardListsTest, AHeldTabMovesTheKeyboardAtEachRepeat) {
    auto* row = new QWidget();
    auto* layout = new QVBoxLayout(row);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 6; ++i) {
        buttons.append(new QPushButton(QStringLiteral("Button %1").arg(i), row));
        layout->addWidget(buttons.last());
    }
    showWindow(row);
    for (const bool x11 : {true, false}) {
        SCOPED_TRACE(x11 ? "repeats unmarked" : "repeats marked");
        buttons.first()->setFocus(Qt::TabFocusReason);
        for (const KeyStep& step : heldKeySteps(x11)) {
            deliver(window.get(), Qt::Key_Tab, step);
        }
        // The press and its three repeats: four stops on.
        EXPECT_EQ(QApplication::focusWidget(), buttons.at(4));
    }
}

// Names with a star each (a checkable row), as the lists with favourites have.
class StarredNames : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return (QStringListModel::flags(index) & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::CheckStateRole) {
            return starred.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        return QStringListModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole) {
            return QStringListModel::setData(index, value, role);
        }
        if (value.toInt() == Qt::Checked) {
            starred.insert(index.row());
        } else {
            starred.remove(index.row());
        }
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    QSet<int> starred;
};

// Ctrl+D held on a row stars it once, however the keyboard sends its repeats.
TEST_F(KeyboardListsTest, ACtrlDHeldStarsTheRowOnce) {
    auto* list = new ChoosingListView();
    auto* names = new StarredNames(kNames, list);
    list->setModel(names);
    showWindow(list);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(names->index(2, 0));
    for (const bool x11 : {true, false}) {
        SCOPED_TRACE(x11 ? "repeats unmarked" : "repeats marked");
        names->starred.clear();
        for (const KeyStep& step : heldKeySteps(x11)) {
            deliver(window.get(), Qt::Key_D, step, Qt::ControlModifier);
        }
        EXPECT_EQ(names->starred, QSet<int>{2}) << "the held key starred the row again";
    }
}

TEST_F(KeyboardListsTest, TextAnInputMethodComposesJoinsTheTypedSearchAndChoosesNothing) {
    const QStringList names{"Albania", "Algeria", "Åland", "Norway", "Romania", "Réunion"};
    const QString aRing = QStringLiteral("Å");
    // What reaches the list, as the input method sends it, between the letters typed before and after
    // it, and the name then found.
    struct Case {
        const char* name;
        std::function<void(QWidget*)> accent;
        QString before{};
        QString after = QStringLiteral("la");
        QString found = QStringLiteral("Åland");
    };
    const auto commit = [](QWidget* list, const QString& text) {
        QInputMethodEvent composed;
        composed.setCommitString(text);
        QApplication::sendEvent(list, &composed);
    };
    const Case cases[] = {
        {"dead key",
         [&](QWidget* list) {
             // A key without text of its own, which QTest cannot type.
             QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Abovering, Qt::NoModifier);
             QApplication::sendEvent(list, &dead);
             commit(list, aRing);
         }},
        {"compose, lower case", [&](QWidget* list) { commit(list, QStringLiteral("å")); }},
        {"an input method that shows the letter first",
         [&](QWidget* list) {
             QInputMethodEvent composing(aRing, {});
             QApplication::sendEvent(list, &composing);
             commit(list, aRing);
         }},
        {"dead key in the middle of a name",
         [&](QWidget* list) {
             QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier);
             QApplication::sendEvent(list, &dead);
             QKeyEvent deadReleased(QEvent::KeyRelease, Qt::Key_Dead_Acute, Qt::NoModifier);
             QApplication::sendEvent(list, &deadReleased);
             commit(list, QStringLiteral("é"));
         },
         QStringLiteral("R"), QStringLiteral("u"), QStringLiteral("Réunion")},
    };
    const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractItemView* view = showReadOnlyList(names);
        // The input method composes for the list: it takes text from an input method.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(view, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool()) << "no input method composes for the list";

        QTest::keyClicks(view, c.before);
        c.accent(view);
        QTest::keyClicks(view, c.after);
        EXPECT_EQ(view->currentIndex().data().toString(), c.found);
        EXPECT_EQ(selectedRow(view), -1) << "typing chose";
    }
}

// The type-ahead finds a name however its accents were composed: typed composed (as a dead key or
// an input method gives it) or apart, whatever form the name was sent in; and it compares as the
// lists' search does, in any case and in the compatibility form, whatever draws nothing in the name.
TEST_F(KeyboardListsTest, TypedNamesAreFoundWhicheverFormTheirAccentsTake) {
    const QStringList names{QStringLiteral("Albania"),
                            QStringLiteral("A\u030aland"),
                            QStringLiteral("Zambia"),
                            QStringLiteral("Zu\u0308rich Hub"),
                            QStringLiteral("Z\u00fcrich Bay"),
                            QStringLiteral("\u0130zmir"),
                            QStringLiteral("\uff34\uff4f\uff4b\uff59\uff4f"),
                            QStringLiteral("\ufb01nland"),
                            QStringLiteral("Sa\u00adn Jose")};
    struct Case {
        const char* what;
        QString typed; // as the input method commits it
        int found;
    };
    const Case cases[] = {
        {"composed, a name sent decomposed", QStringLiteral("\u00c5la"), 1},
        {"composed, lower case, a name sent decomposed", QStringLiteral("z\u00fcr"), 3},
        {"decomposed, a name sent composed", QStringLiteral("Zu\u0308rich B"), 4},
        {"lower case, a name with a dotted capital I", QStringLiteral("izm"), 5},
        {"a name in fullwidth letters", QStringLiteral("tok"), 6},
        {"a name with a ligature", QStringLiteral("fin"), 7},
        {"a name with a soft hyphen", QStringLiteral("san"), 8},
    };
    const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAbstractItemView* view = showReadOnlyList(names);
        QInputMethodEvent composed;
        composed.setCommitString(c.typed);
        QApplication::sendEvent(view, &composed);
        EXPECT_EQ(view->currentIndex().row(), c.found);
        EXPECT_EQ(selectedRow(view), -1) << "typing chose";
    }
}

// Whether a pixel has the ring's colour.
bool isRingColour(const QColor& pixel) {
    const QColor ring = FocusRing::color();
    return std::abs(pixel.red() - ring.red()) <= 8 && std::abs(pixel.green() - ring.green()) <= 8 &&
           std::abs(pixel.blue() - ring.blue()) <= 8;
}

// The pixels of the widget drawn in the ring's colour.
int ringPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += isRingColour(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool isRingColoured(QWidget* widget, QPoint at) {
    return isRingColour(widget->grab().toImage().pixelColor(at));
}

// Whether the window's controls draw their focus as the keyboard's (stock controls read it so).
bool windowShowsKeyboardFocus(QWidget* widget) {
    QStyleOptionButton option;
    option.initFrom(widget);
    return option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

TEST_F(KeyboardListsTest, TheToolkitsControlsShowARingWhereTheKeyboardBroughtTheFocusAndNoneAfterAClick) {
    struct Control {
        const char* name;
        std::function<QWidget*()> make;
        // Points of the ring and points outside its rounded corners (widget coordinates).
        std::function<QList<QPoint>(QWidget*)> onRing;
        std::function<QList<QPoint>(QWidget*)> offRing;
    };
    const auto topMiddle = [](QWidget* w) { return QList<QPoint>{QPoint(w->width() / 2, 1)}; };
    const auto none = [](QWidget*) { return QList<QPoint>{}; };
    const Control controls[] = {
        {"button", [] { return new TRButton(QStringLiteral("Connect")); }, topMiddle, none},
        {"button rounded by its style sheet",
         [] {
             auto* button = new TRButton(QStringLiteral("Upgrade"));
             button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(241,117,37); color: white;"
                                                  " border: 0; border-radius: 15px; min-height: 30px;"
                                                  " max-height: 30px; padding: 0 18px; }"));
             return button;
         },
         topMiddle, [](QWidget*) { return QList<QPoint>{QPoint(1, 1)}; }},
        {"button rounded to half its height",
         [] {
             auto* button = new TRButton(QStringLiteral("Cancel"));
             button->setBgColor(QColor(230, 230, 230));
             button->setCornerRadiusToHalfHeight();
             button->setFixedHeight(30);
             return button;
         },
         topMiddle, [](QWidget*) { return QList<QPoint>{QPoint(1, 1)}; }},
        {"protocol button",
         [] {
             auto* button = new TRProtocolButton(QStringLiteral("IPSec"));
             button->setButtonCornerRadius(12);
             button->setButtonBorderWidth(1);
             button->setFixedHeight(30);
             return button;
         },
         topMiddle, [](QWidget*) { return QList<QPoint>{QPoint(1, 1)}; }},
        {"check box", [] { return new TRCheckBoxButton(QStringLiteral("Redial")); }, none, none},
        {"switch", [] { return new MacToggle(); },
         [](QWidget* w) {
             auto* toggle = static_cast<MacToggle*>(w);
             return QList<QPoint>{
                 QPoint(int(toggle->trackRect().center().x()), int(toggle->trackRect().top()) + 1)};
         },
         [](QWidget* w) {
             return QList<QPoint>{static_cast<MacToggle*>(w)->trackRect().topLeft().toPoint()};
         }},
        {"connect button",
         [] {
             auto* host = new TRCConnectButtonView();
             host->setFixedSize(120, 120);
             // A screen takes its clicks, which makes it a button.
             QObject::connect(host, &TRCConnectButtonView::clicked, host, [] {});
             return host;
         },
         [](QWidget* w) {
             return QList<QPoint>{QPoint(w->width() / 2, 1), QPoint(1, w->height() / 2)};
         },
         [](QWidget*) { return QList<QPoint>{QPoint(4, 4)}; }},
        {"segmented control",
         [] {
             auto* bar = new SegmentedControl(QColor(35, 147, 226));
             bar->addTab(QStringLiteral("General"));
             bar->addTab(QStringLiteral("Connection"));
             return bar;
         },
         [](QWidget* w) {
             const QRect segments = static_cast<SegmentedControl*>(w)->segmentsRect();
             return QList<QPoint>{QPoint(segments.center().x(), segments.top() - 2),
                                  QPoint(segments.center().x(), segments.bottom() + 2)};
         },
         none},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.make();
        showWindow(control);
        for (const char* way : {"Tab", "an arrow key"}) {
            SCOPED_TRACE(way);
            QTest::mouseClick(before, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), before);
            EXPECT_FALSE(windowShowsKeyboardFocus(before)) << "the click brought the focus";
            press(way == std::string("Tab") ? Qt::Key_Tab : Qt::Key_Down);
            ASSERT_EQ(QApplication::focusWidget(), control);
            EXPECT_TRUE(windowShowsKeyboardFocus(control));
            EXPECT_GT(ringPixels(control), 2 * std::min(control->width(), control->height()));
            for (const QPoint& at : c.onRing(control)) {
                EXPECT_TRUE(isRingColoured(control, at)) << "on the ring at " << at.x() << "," << at.y();
            }
            for (const QPoint& at : c.offRing(control)) {
                EXPECT_FALSE(isRingColoured(control, at))
                    << "outside the ring at " << at.x() << "," << at.y();
            }
        }
        // A click elsewhere takes the focus and the ring with it; a click on the control shows none,
        // whether it takes the focus (buttons, check boxes) or not (the switch, the connect button,
        // the segments).
        QTest::mouseClick(after, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), after);
        EXPECT_EQ(ringPixels(control), 0);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
        EXPECT_EQ(ringPixels(control), 0);
        EXPECT_FALSE(windowShowsKeyboardFocus(control));
        // The window coming back keeps the focus as the click left it.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(&other));
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window.get()));
        EXPECT_EQ(ringPixels(control), 0);
    }
}

} // namespace
