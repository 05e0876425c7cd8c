// Where a screen reader is told the keyboard is after the screen changes and after a sheet closes,
// on the program with all its screens: the keyboard is on a named control that takes keys, and the
// last focus told names that control (for a list, the row the keyboard stands on; for the settings'
// and help's segments, the one selected); behind a sheet no control reads as focusable.
#include "AccessibleActions.h"
#include "AllScreensTestSupport.h"
#include "ListeningBridge.h"
#include "ui/SheetPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace MainContentTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new AllScreensEnvironment());

// The row the keyboard stands on in a focused list, or the selected segment of focused segments;
// none for another control.
QAccessibleInterface* focusedRow(QAccessibleInterface* control) {
    QAccessibleInterface* inside = control->focusChild();
    return inside && inside != control && inside->object() == nullptr ? inside : nullptr;
}

class ScreenFocusTest : public MainContentTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainContentTest::SetUp());
        ASSERT_TRUE(waitUntil([this] { return content->tabController()->allScreensBuilt(); }));
    }

    // The first control of the screen on show that a keyboard user Tabs to, named; none on a screen
    // without one.
    QWidget* firstControlOfScreen() const {
        TarvoTabViewController* tabs = content->tabController();
        QWidget* screen = tabs->tab(tabs->selectedTabIndex())->view();
        for (QWidget* widget = screen->nextInFocusChain(); widget != screen;
             widget = widget->nextInFocusChain()) {
            if (screen->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
                (widget->focusPolicy() & Qt::TabFocus) &&
                !QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty()) {
                return widget;
            }
        }
        return nullptr;
    }

    // The keyboard is on a named control that takes keys, and the last focus told names it (a list
    // or the row of it the keyboard stands on).
    static void expectFocusToldWhereItIs() {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "the keyboard is nowhere";
        EXPECT_TRUE(focused->isVisible() && focused->isEnabled() && (focused->focusPolicy() & Qt::TabFocus))
            << focused->metaObject()->className() << " takes no keys";
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(focused);
        ASSERT_TRUE(control);
        const QString name = control->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << "the keyboard is on an unnamed "
                                     << focused->metaObject()->className();
        // On a list's row or a segment, the focus told names it.
        QAccessibleInterface* row = focusedRow(control);
        const QString where = row ? row->text(QAccessible::Name) : name;
        const std::optional<ListeningBridge::Event> told = ListeningBridge::last(QAccessible::Focus);
        ASSERT_TRUE(told) << "no focus was told";
        EXPECT_EQ(told->object, focused) << "the last focus told is " << told->name.toStdString();
        EXPECT_EQ(told->name, where) << "the keyboard is on " << name.toStdString() << ", "
                                     << where.toStdString() << "; the last focus told is "
                                     << told->name.toStdString();
    }

    int tab() const { return content->tabController()->selectedTabIndex(); }
};

// Each row of the side menu chosen through its accessible action, with the keyboard on the screen
// that goes, and with the keyboard on the menu.
TEST_F(ScreenFocusTest, AfterEachScreenChangeOfTheSideMenuTheFocusToldIsANamedControl) {
    SideMenuTable* menu = content->tableView();
    const int rows = menu->rowCount();
    ASSERT_GE(rows, 9);
    for (const bool fromMenu : {false, true}) {
        // Each row another than the one selected before it: row 0, selected at first, comes last.
        for (int step = 1; step <= rows; ++step) {
            const int row = step % rows;
            if (content->isReferFriendRow(row)) {
                continue; // an action, no screen
            }
            const QString title = content->menuItems().value(row).value(QStringLiteral("title")).toString();
            SCOPED_TRACE(title.toStdString() + (fromMenu ? " (from the menu)" : " (from the screen)"));
            if (fromMenu) {
                menu->setFocus(Qt::TabFocusReason);
            } else if (QWidget* control = firstControlOfScreen()) {
                control->setFocus(Qt::TabFocusReason);
            } else {
                menu->setFocus(Qt::TabFocusReason);
            }
            const ListeningBridge::Listening bridge;
            ASSERT_TRUE(
                AccessibleActions::perform(AccessibleActions::child(menu, row), AccessibleActions::press()));
            EXPECT_EQ(tab(), content->tabIndex(row));
            expectFocusToldWhereItIs();
            if (!fromMenu && firstControlOfScreen()) {
                EXPECT_TRUE(
                    content->tabController()->tab(tab())->view()->isAncestorOf(QApplication::focusWidget()))
                    << "the keyboard left the screen for "
                    << QAccessible::queryAccessibleInterface(QApplication::focusWidget())
                           ->text(QAccessible::Name)
                           .toStdString();
            }
            // An alert comes and is answered from the keyboard: back on a named control, told.
            program().windowController->showCustomAlert(
                QStringLiteral("Error"), QStringLiteral("Something went wrong."),
                {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}}, {});
            SheetPresenter* sheets = SheetPresenter::forWindow(content->view()->window());
            ASSERT_TRUE(waitUntil(
                [sheets] { return sheets->attachedSheet() && sheets->attachedSheet()->isVisible(); }));
            QDialog* alert = sheets->attachedSheet();
            alert->activateWindow();
            ASSERT_TRUE(TestSupport::waitForActiveWindow(alert));
            ASSERT_TRUE(QApplication::focusWidget() && alert->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            ASSERT_TRUE(waitUntil([sheets] { return !sheets->attachedSheet(); }));
            QWidget* window = content->view()->window();
            window->activateWindow();
            ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
            expectFocusToldWhereItIs();
        }
    }
}

// Every control below the interface that reads as focusable or focused, as "<class or role>
// <name>". (A label whose text a click selects takes the focus from the pointer alone, and keeps
// the toolkit's state: text to read, no control.)
QStringList focusableBelow(QAccessibleInterface* accessible) {
    QStringList found;
    if (!accessible || !accessible->isValid()) {
        return found;
    }
    const bool text = accessible->role() == QAccessible::StaticText;
    if (!text && (accessible->state().focusable || accessible->state().focused)) {
        const QString kind = accessible->object()
                                 ? QString::fromLatin1(accessible->object()->metaObject()->className())
                                 : QStringLiteral("role %1").arg(int(accessible->role()), 0, 16);
        found.append(kind + QStringLiteral(" \"") + accessible->text(QAccessible::Name) +
                     QStringLiteral("\""));
    }
    for (int i = 0; i < accessible->childCount(); ++i) {
        found += focusableBelow(accessible->child(i));
    }
    return found;
}

// Behind a sheet nothing of the window reads as focusable, on whichever screen is on show (its
// controls' actions refuse as well): the keyboard cannot come to it while the sheet is up.
TEST_F(ScreenFocusTest, BehindASheetNothingOfTheWindowReadsAsFocusable) {
    SideMenuTable* menu = content->tableView();
    QWidget* window = content->view()->window();
    for (int row = 0; row < menu->rowCount(); ++row) {
        if (content->isReferFriendRow(row)) {
            continue;
        }
        const QString title = content->menuItems().value(row).value(QStringLiteral("title")).toString();
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(
            AccessibleActions::perform(AccessibleActions::child(menu, row), AccessibleActions::press()));
        EXPECT_FALSE(focusableBelow(QAccessible::queryAccessibleInterface(window)).isEmpty())
            << "nothing reads as focusable without a sheet";
        program().windowController->showCustomAlert(
            QStringLiteral("Error"), QStringLiteral("Something went wrong."),
            {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}}, {});
        SheetPresenter* sheets = SheetPresenter::forWindow(window);
        ASSERT_TRUE(
            waitUntil([sheets] { return sheets->attachedSheet() && sheets->attachedSheet()->isVisible(); }));
        // The sheet has the keyboard, as the window manager gives it.
        sheets->attachedSheet()->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(sheets->attachedSheet()));
        EXPECT_EQ(focusableBelow(QAccessible::queryAccessibleInterface(window)), QStringList());
        sheets->endAllSheets(0);
        ASSERT_TRUE(waitUntil([sheets] { return !sheets->attachedSheet(); }));
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    }
}

} // namespace
