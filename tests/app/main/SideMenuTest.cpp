// The side menu of the main content on screen: its rows and the refer-a-friend rule, the rules
// of each connection phase (locked while connecting, restricted while connected, back to the row
// of origin when idle), the widening under the pointer and for the keyboard, the selection
// handling, the sign-in request and a malformed menu file.
#include "AccessibleActions.h"
#include "MainContentTestSupport.h"
#include "TestSupport.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigEntity.h"
#include "app/Storyboard.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "ui/ProgressHUD.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

using namespace MainContentTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

const QString kReferFriends = QStringLiteral("Refer Friends");
const QString kDisconnectFirst = QStringLiteral("Please disconnect first");

class SideMenuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(disconnectVPN());
        UserDefaults::standard().removePersistentDomain();
        GlobalConfig::resetToDefaults();
        content = showMainContent();
        ASSERT_TRUE(content);
        ASSERT_EQ(content->tabController()->selectedTabIndex(), 0);
    }

    QStringList titles() const {
        QStringList list;
        for (const QVariantMap& row : content->menuItems()) {
            list.append(row.value(QStringLiteral("title")).toString());
        }
        return list;
    }

    static void enableReferral(bool signedIn, bool referralEnabled) {
        if (signedIn) {
            UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4711));
        } else {
            UserDefaults::standard().remove(QStringLiteral("iClientId"));
        }
        GlobalConfigEntity().parse({{QStringLiteral("iIsReferralEnabled"), referralEnabled}});
    }

    // The window active, for the keyboard; the screens of this program are empty scenes: the first
    // one gets a control of its own.
    QPushButton* activeWindowWithAScreenControl() {
        QWidget* window = content->tableView()->window();
        window->activateWindow();
        EXPECT_TRUE(TestSupport::waitForActiveWindow(window));
        auto* control = new QPushButton(QStringLiteral("A control of the screen"),
                                        content->tabController()->tab(0)->view());
        control->show();
        return control;
    }

    int tab() const { return content->tabController()->selectedTabIndex(); }
    MenuCell* cell(int row) const { return content->menuCell(row); }

    ViewController* content = nullptr;
};

TEST_F(SideMenuTest, ReferFriendsIsOfferedOnlyToASignedInUserWithReferralEnabled) {
    EXPECT_EQ(titles().mid(0, 8), (QStringList{"Smart Connect", "Secure Download", "Streaming", "Unblocking",
                                               "Locations", "Settings", "Help", "Account"}));
    struct Case {
        bool signedIn;
        bool referralEnabled;
        bool offered;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}}) {
        enableReferral(c.signedIn, c.referralEnabled);
        content->reloadMenu();
        EXPECT_EQ(titles().contains(kReferFriends), c.offered) << c.signedIn << c.referralEnabled;
        EXPECT_EQ(content->tableView()->rowCount(), content->menuItems().size());
        if (c.offered) {
            EXPECT_EQ(titles().indexOf(kReferFriends), ViewController::referFriendIndex);
        }
    }
    // Logout reloads the menu: the row goes with the account.
    UserDefaults::standard().remove(QStringLiteral("iClientId"));
    QMetaObject::invokeMethod(content, "reloadMenu");
    EXPECT_FALSE(titles().contains(kReferFriends));
}

TEST_F(SideMenuTest, WhileConnectingEveryRowIsDimmedAndNoneCanBeChosen) {
    clickRow(content, 2);
    ASSERT_EQ(tab(), 2);
    ASSERT_EQ(content->lastSelectedMenuItemIndex(), 2);

    switchMainScreen(ConnectionPhase::Connecting);
    EXPECT_EQ(tab(), TarvoTabViewController::connectingTab);
    EXPECT_EQ(UserDefaults::standard().object(DefaultsKeys::connectedFromIndex.name()), QVariant(qint64(2)));
    EXPECT_FALSE(content->menuEnabled());
    for (int row = 0; row < content->tableView()->rowCount(); ++row) {
        EXPECT_DOUBLE_EQ(cell(row)->alphaValue(), 0.3) << row;
        EXPECT_TRUE(cell(row)->toolTip().isEmpty()) << row;
        EXPECT_FALSE(cell(row)->hasTrackingArea()) << row;
        EXPECT_FALSE(content->canSelectMenuRow(row)) << row;
    }
    clickRow(content, 4);
    EXPECT_EQ(tab(), TarvoTabViewController::connectingTab);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 2);
    // The locked menu does not widen under the pointer, and the keyboard passes it by.
    sendEnter(content->tableView());
    EXPECT_EQ(content->targetMenuWidth(), content->collapsedMenuWidth());
    EXPECT_FALSE(content->tableView()->focusPolicy() & Qt::TabFocus) << "a stop that does nothing";

    // The dial ends: back to the row of origin, unlocked.
    switchMainScreen(ConnectionPhase::Idle);
    EXPECT_EQ(tab(), 2);
    EXPECT_TRUE(content->tableView()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(UserDefaults::standard().object(DefaultsKeys::connectedFromIndex.name()), QVariant(qint64(-1)));
    EXPECT_TRUE(content->menuEnabled());
    EXPECT_FALSE(isVPNConnected());
    EXPECT_DOUBLE_EQ(cell(4)->alphaValue(), 1.0);
}

TEST_F(SideMenuTest, WhileConnectedOnlyTheRowsAllowedAfterConnectingAndTheRowOfOriginCanBeChosen) {
    clickRow(content, 2);
    switchMainScreen(ConnectionPhase::Connecting);
    // The simulated tunnel's report makes the connection manager switch to the connected phase.
    ASSERT_TRUE(connectVPN());
    ASSERT_TRUE(waitUntil([&] { return content->connected(); }));
    EXPECT_EQ(tab(), TarvoTabViewController::connectedTab);
    EXPECT_TRUE(content->menuEnabled());
    EXPECT_TRUE(isVPNConnected());

    for (int row = 0; row < 8; ++row) {
        const bool available = row == 2 || row >= 5; // the row of origin; settings, help, account
        EXPECT_DOUBLE_EQ(cell(row)->alphaValue(), available ? 1.0 : 0.3) << row;
        EXPECT_EQ(cell(row)->toolTip(), available ? QString() : kDisconnectFirst) << row;
        EXPECT_EQ(content->canSelectMenuRow(row), available) << row;
    }
    clickRow(content, 0);
    EXPECT_EQ(tab(), TarvoTabViewController::connectedTab);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 2);

    // A row that may be used while connected shows the tab of its "connectedIndex".
    clickRow(content, 6);
    EXPECT_EQ(tab(), 6);
    // The row of origin shows the connected screen again.
    clickRow(content, 2);
    EXPECT_EQ(tab(), TarvoTabViewController::connectedTab);

    // Idle while the SDK still reports connected: the remembered row's connected tab.
    switchMainScreen(ConnectionPhase::Idle);
    EXPECT_EQ(tab(), TarvoTabViewController::connectedTab);
    EXPECT_FALSE(content->connected());

    // The real end of the connection: the row's own screen.
    ASSERT_TRUE(connectVPN());
    ASSERT_TRUE(disconnectVPN());
    EXPECT_EQ(tab(), 2);
    EXPECT_EQ(UserDefaults::standard().object(DefaultsKeys::connectedFromIndex.name()), QVariant(qint64(-1)));
}

TEST_F(SideMenuTest, TheMenuWidensUnderThePointerAndARowLightsUp) {
    QWidget* menu = content->tableView();
    sendEnter(menu);
    EXPECT_EQ(content->targetMenuWidth(), content->expandedMenuWidth());
    ASSERT_TRUE(waitUntil([&] { return menu->width() == content->expandedMenuWidth(); }));
    sendLeave(menu);
    ASSERT_TRUE(waitUntil([&] { return menu->width() == content->collapsedMenuWidth(); }));

    sendEnter(cell(3));
    EXPECT_EQ(cell(3)->backgroundColor(), QColor::fromRgbF(0.71f, 0.808f, 0.894f, 1.0f));
    sendLeave(cell(3));
    EXPECT_EQ(cell(3)->backgroundColor().alpha(), 0);

    switchMainScreen(ConnectionPhase::MenuLocked);
    EXPECT_FALSE(content->hasMenuTrackingArea());
    sendEnter(menu);
    EXPECT_EQ(content->targetMenuWidth(), content->collapsedMenuWidth());
    sendEnter(cell(3));
    EXPECT_EQ(cell(3)->backgroundColor().alpha(), 0);
    EXPECT_EQ(tab(), 0); // the screen stays
}

TEST_F(SideMenuTest, TheMenuWidensForTheKeyboardOnARowAsForThePointer) {
    SideMenuTable* menu = content->tableView();
    QPushButton* control = nullptr;
    ASSERT_NO_FATAL_FAILURE(control = activeWindowWithAScreenControl());
    const auto titlesShown = [&] {
        return menu->width() == content->expandedMenuWidth() && cell(1)->titleField()->width() > 0;
    };

    // From the screen's control (the main content puts the keyboard on its first control, the menu,
    // as it appears) to the menu by Tab.
    control->setFocus(Qt::MouseFocusReason);
    menu->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(content->targetMenuWidth(), content->expandedMenuWidth());
    ASSERT_TRUE(waitUntil(titlesShown)) << "the keyboard on a row sees icons only";
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(content->targetMenuWidth(), content->expandedMenuWidth());
    // The pointer leaving the menu leaves it wide while the keyboard is on a row.
    sendEnter(menu);
    sendLeave(menu);
    EXPECT_EQ(content->targetMenuWidth(), content->expandedMenuWidth());

    // The keyboard leaves the menu: it collapses.
    QTest::keyClick(menu, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control);
    ASSERT_TRUE(waitUntil([&] { return menu->width() == content->collapsedMenuWidth(); }));

    // A click that gives the menu the focus widens nothing of itself (the pointer over it does).
    menu->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(content->targetMenuWidth(), content->collapsedMenuWidth());
    control->setFocus(Qt::TabFocusReason);

    // Locked while connecting, it stays narrow for the keyboard as for the pointer.
    switchMainScreen(ConnectionPhase::MenuLocked);
    menu->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(content->targetMenuWidth(), content->collapsedMenuWidth());
    switchMainScreen(ConnectionPhase::Idle);
    control->setFocus(Qt::TabFocusReason);
    delete control;
}

TEST_F(SideMenuTest, ChoosingTheSelectedRowAgainRestylesItAndChangesNoTab) {
    clickRow(content, 3);
    ASSERT_EQ(tab(), 3);
    EXPECT_FALSE(cell(3)->isSelectionBarHidden());
    EXPECT_TRUE(cell(0)->isSelectionBarHidden());
    EXPECT_EQ(cell(3)->titleColor(), content->menuTitleSelectedColor());
    EXPECT_EQ(cell(3)->imageName(), QStringLiteral("ic_unblocking_selected"));
    EXPECT_EQ(cell(0)->imageName(), QStringLiteral("ic_smart_connect"));
    EXPECT_EQ(cell(0)->titleColor(), content->menuTitleColor());

    content->tabController()->selectTab(5);
    clickRow(content, 3);
    EXPECT_EQ(tab(), 5);
    EXPECT_FALSE(cell(3)->isSelectionBarHidden());
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 3);
}

TEST_F(SideMenuTest, TheReferRowRunsItsActionWithoutMovingTheSelection) {
    enableReferral(true, true);
    content->reloadMenu();
    ASSERT_EQ(titles().value(ViewController::referFriendIndex), kReferFriends);
    clickRow(content, 1);

    // A token request that never succeeds: the overlay still comes down.
    int gateCalls = 0;
    content->setAccessTokenGate([&](std::function<void()>) { ++gateCalls; });
    clickRow(content, ViewController::referFriendIndex);
    EXPECT_EQ(gateCalls, 1);
    ASSERT_TRUE(content->HUD());
    EXPECT_TRUE(content->HUD()->isVisible());
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 1);
    EXPECT_EQ(tab(), 1);
    EXPECT_FALSE(cell(1)->isSelectionBarHidden());
    EXPECT_TRUE(cell(ViewController::referFriendIndex)->isSelectionBarHidden());
    mainClock().advance(ViewController::defaultReferFriendTokenWaitMs - 1);
    EXPECT_TRUE(content->HUD()); // not before the wait is over
    mainClock().advance(1);
    EXPECT_TRUE(waitUntil([&] { return !content->HUD(); }));
}

TEST_F(SideMenuTest, ASignInRequestPresentsTheSignInSceneUnlessSomethingIsPresented) {
    int made = 0;
    Storyboard::main().registerController(QStringLiteral("LoginViewController"), [&made] {
        ++made;
        return new PlatformViewController();
    });
    QWidget* mainView = content->view();
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
    ASSERT_EQ(content->presentedViewControllers().size(), 1);
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
    EXPECT_EQ(content->presentedViewControllers().size(), 1);
    EXPECT_EQ(made, 1);

    // No sheet: the sign-in screen slides in over the main content, which is lifted out meanwhile.
    PlatformViewController* login = content->loginViewController();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->view()->window(), mainView->window());
    EXPECT_TRUE(login->view()->parentWidget() == content->view());
    EXPECT_EQ(mainView->parentWidget(), content->view()) << "the main content's view, in a container";
    ASSERT_TRUE(waitUntil([&] { return !mainView->isVisible(); }));
    EXPECT_EQ(login->view()->geometry(), content->view()->rect());

    // Closed, it goes once it has slid away, not at the next request.
    const QPointer<PlatformViewController> closed(login);
    content->dismissViewController(content->presentedViewControllers().first());
    ASSERT_TRUE(waitUntil([&] { return content->presentedViewControllers().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return content->view() == mainView; })) << "back in its place";
    EXPECT_TRUE(mainView->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !closed; }));
    EXPECT_EQ(content->loginViewController(), nullptr);
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
    EXPECT_EQ(made, 2);
    content->dismissViewController(content->presentedViewControllers().value(0));
    ASSERT_TRUE(waitUntil([&] { return content->presentedViewControllers().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return content->view() == mainView; }));

    // Without a sign-in screen in the build the request shows nothing.
    Storyboard::main().unregisterController(QStringLiteral("LoginViewController"));
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
    EXPECT_TRUE(content->presentedViewControllers().isEmpty());
}

TEST_F(SideMenuTest, OpenHelpShowsTheHelpRow) {
    QMetaObject::invokeMethod(content, "openHelp");
    EXPECT_EQ(tab(), 6);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 6);
    EXPECT_EQ(content->tableView()->selectedRow(), 6);
    EXPECT_EQ(content->tabController()->tab(6)->title(), QStringLiteral("HelpViewController"));
}

TEST_F(SideMenuTest, AnUnreadableMenuFileLeavesTheRowsAsTheyWere) {
    const QList<QVariantMap> before = content->menuItems();
    ASSERT_FALSE(before.isEmpty());
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir().mkpath(bundle.path() + "/Contents/Resources"));
    const QString menuFile = bundle.path() + "/Contents/Resources/MenuItems.plist";
    const QByteArray malformed[] = {
        "not a property list",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict/><string>x</string></array></plist>",
    };
    const QString mainBundle = Bundle::main().path();
    Bundle::setMainBundlePath(bundle.path());
    for (const QByteArray& text : malformed) {
        QFile file(menuFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        content->reloadMenu();
        EXPECT_EQ(content->menuItems(), before) << text.constData();
        EXPECT_EQ(content->tableView()->rowCount(), before.size());
    }
    QFile::remove(menuFile);
    content->reloadMenu();
    EXPECT_EQ(content->menuItems(), before);
    Bundle::setMainBundlePath(mainBundle);
}

TEST_F(SideMenuTest, EveryRowAndTheVersionBarCanBeFoundByName) {
    EXPECT_EQ(content->tableView()->accessibleName(), QStringLiteral("Side menu"));
    for (int row = 0; row < content->tableView()->rowCount(); ++row) {
        const QString title = content->menuItems().at(row).value(QStringLiteral("title")).toString();
        EXPECT_EQ(cell(row)->accessibleName(), title);
        EXPECT_EQ(content->tableView()->item(row, 0)->data(Qt::AccessibleTextRole).toString(), title);
        // The icons are in the bundle.
        EXPECT_FALSE(cell(row)->imageView()->pixmap().isNull()) << row;
    }
    const QString version = Bundle::main().infoString("CFBundleShortVersionString").value_or(QString());
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(content->versionLabel()->text(), "Version: " + version);
    EXPECT_EQ(content->versionLabel()->accessibleName(), content->versionLabel()->text());
    EXPECT_TRUE(content->versionBarView()->isVisible());
}

// A row chosen over assistive technology (its press or toggle action) does what a click on it
// does: the same screen, the same remembered row, nothing while the menu is locked (when its rows
// offer no action at all), and the selected row chosen again is restyled, not let go.
TEST_F(SideMenuTest, ARowsAccessibleActionsDoWhatAClickDoes) {
    struct Case {
        const char* name;
        std::function<void()> before;
        int row;
        int tabByClick;
        QList<int> handledByClick;
        bool offered = true; // the row offers its actions (a locked row offers none)
    };
    const Case cases[] = {
        {"another row", [] {}, 3, 3, {3}},
        {"the selected row again",
         [&] {
             clickRow(content, 3);
             content->tabController()->selectTab(5);
         },
         3,
         5,
         {3}},
        {"while connecting",
         [&] {
             clickRow(content, 2);
             switchMainScreen(ConnectionPhase::Connecting);
         },
         4,
         TarvoTabViewController::connectingTab,
         {},
         false},
    };
    struct Outcome {
        int tab;
        int lastSelected;
        int selectedRow;
        bool barShown;
        QList<int> handled; // the rows the selection handling ran for
        bool operator==(const Outcome&) const = default;
    };
    const QString ways[] = {QStringLiteral("click"), AccessibleActions::press(), AccessibleActions::toggle()};
    for (const Case& c : cases) {
        QList<Outcome> outcomes;
        for (const QString& way : ways) {
            SetUp();
            c.before();
            QList<int> handled;
            const QMetaObject::Connection watch =
                QObject::connect(content->tableView(), &SideMenuTable::selectionDidChange,
                                 [&handled](int row) { handled.append(row); });
            if (way == QStringLiteral("click")) {
                clickRow(content, c.row);
            } else {
                QAccessibleInterface* row = AccessibleActions::child(content->tableView(), c.row);
                ASSERT_TRUE(row) << c.name;
                EXPECT_EQ(row->text(QAccessible::Name), titles().value(c.row)) << c.name;
                EXPECT_EQ(AccessibleActions::perform(row, way), c.offered)
                    << c.name << " " << way.toStdString();
            }
            outcomes.append({tab(), content->lastSelectedMenuItemIndex(), content->tableView()->selectedRow(),
                             !cell(c.row)->isSelectionBarHidden(), handled});
            QObject::disconnect(watch);
            switchMainScreen(ConnectionPhase::Idle);
        }
        EXPECT_EQ(outcomes.value(0).tab, c.tabByClick) << c.name;
        EXPECT_EQ(outcomes.value(0).handled, c.handledByClick) << c.name;
        EXPECT_EQ(outcomes.value(1), outcomes.value(0)) << c.name << ": press";
        EXPECT_EQ(outcomes.value(2), outcomes.value(0)) << c.name << ": toggle";
    }
}

// The menu from the keyboard: one stop of the focus chain, left by Tab for the chosen screen's
// controls; the arrows move within it and Return or Space choose the row they moved to, as a click.
TEST_F(SideMenuTest, TabLeavesTheMenuAndTheArrowsMoveWithinItUntilReturnOrSpaceChooses) {
    SideMenuTable* table = content->tableView();
    QPushButton* control = nullptr;
    ASSERT_NO_FATAL_FAILURE(control = activeWindowWithAScreenControl());
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };

    struct Leave {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Leave& leave :
         {Leave{"Tab", Qt::Key_Tab, Qt::NoModifier}, Leave{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
          Leave{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier}}) {
        SCOPED_TRACE(leave.what);
        table->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), table);
        press(leave.key, leave.modifiers);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_NE(focused, table) << "the keyboard stayed in the menu";
        EXPECT_EQ(tab(), 0) << "leaving the menu switches no screen";
        EXPECT_EQ(table->selectedRow(), 0);
        if (leave.key == Qt::Key_Tab && leave.modifiers == Qt::NoModifier) {
            EXPECT_EQ(focused, control) << "Tab goes on to the chosen screen's controls";
        }
    }

    // Down twice and Up: the keyboard stands on row 1, and no screen has changed.
    table->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(tab(), 0);
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(table->currentIndex().row(), 1);
    // The row the keyboard stands on is ringed, and only while the menu has the keyboard.
    const auto ringed = [this, table] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (cell(row)->hasKeyboardFocus()) {
                rows.append(row);
            }
        }
        return rows;
    };
    EXPECT_EQ(ringed(), QList<int>{1});
    control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringed().isEmpty());
    table->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ringed(), QList<int>{1});
    // A click that gives the menu the focus shows no ring, as on every other control.
    control->setFocus(Qt::TabFocusReason);
    table->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(ringed().isEmpty()) << "a click rings the keyboard's row";
    control->setFocus(Qt::TabFocusReason);
    table->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ringed(), QList<int>{1});
    // Return chooses it: its screen, remembered as a click remembers it.
    press(Qt::Key_Return);
    EXPECT_EQ(tab(), 1);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 1);
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), table);
    // Space as Return.
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(tab(), 2);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 2);

    // Locked while connecting: Return chooses nothing.
    switchMainScreen(ConnectionPhase::Connecting);
    table->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(tab(), TarvoTabViewController::connectingTab);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 2);
    switchMainScreen(ConnectionPhase::Idle);
}

TEST_F(SideMenuTest, AssistiveTechnologySeesTheRowsAndNothingElse) {
    SideMenuTable* table = content->tableView();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->role(), QAccessible::List);
    ASSERT_EQ(menu->childCount(), table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        QAccessibleInterface* item = menu->child(row);
        ASSERT_TRUE(item) << row;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << row;
        EXPECT_EQ(item->text(QAccessible::Name), titles().at(row)) << row;
        EXPECT_EQ(menu->indexOfChild(item), row) << row;
        EXPECT_EQ(item->parent(), menu) << row;
        EXPECT_EQ(item->state().selected, row == table->selectedRow()) << row;
        EXPECT_EQ(item->childCount(), 0) << row << ": a menu row has no check box";
        EXPECT_FALSE(item->state().checkable) << row;
    }
    // The row under a point is the row there.
    const QPoint middleOfRow2 =
        table->viewport()->mapToGlobal(table->visualRect(table->model()->index(2, 0)).center());
    EXPECT_EQ(menu->childAt(middleOfRow2.x(), middleOfRow2.y()), menu->child(2));
}

// A script does no more than a user can: while the menu is locked for a dial, its rows read as
// neither enabled nor focusable and their actions choose nothing, and a control of a screen that
// is not on show (the account screen's Logout while the connecting screen shows) does nothing.
TEST_F(SideMenuTest, WhileConnectingNoLockedRowAndNoHiddenScreensControlActsForAssistiveTechnology) {
    QPushButton* hiddenControl = nullptr;
    ASSERT_NO_FATAL_FAILURE(hiddenControl = activeWindowWithAScreenControl());
    QSignalSpy pressed(hiddenControl, &QPushButton::clicked);
    clickRow(content, 2);
    switchMainScreen(ConnectionPhase::Connecting);
    ASSERT_EQ(tab(), TarvoTabViewController::connectingTab);
    SideMenuTable* table = content->tableView();

    EXPECT_FALSE(AccessibleActions::perform(hiddenControl, AccessibleActions::press()));
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(hiddenControl);
    EXPECT_TRUE(control->state().disabled);
    EXPECT_FALSE(control->state().focusable);
    for (int row = 0; row < table->rowCount(); ++row) {
        QAccessibleInterface* item = AccessibleActions::child(table, row);
        ASSERT_TRUE(item) << row;
        EXPECT_TRUE(item->state().disabled) << row;
        EXPECT_FALSE(item->state().focusable) << row;
        EXPECT_FALSE(AccessibleActions::perform(item, AccessibleActions::press())) << row;
    }
    EXPECT_EQ(tab(), TarvoTabViewController::connectingTab);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 2);
    EXPECT_EQ(pressed.count(), 0);

    // The dial ends: the rows and, once its screen shows, the control act again.
    switchMainScreen(ConnectionPhase::Idle);
    QAccessibleInterface* firstRow = AccessibleActions::child(table, 0);
    EXPECT_FALSE(firstRow->state().disabled);
    EXPECT_TRUE(firstRow->state().focusable);
    EXPECT_TRUE(AccessibleActions::perform(firstRow, AccessibleActions::press()));
    EXPECT_EQ(tab(), 0);
    EXPECT_TRUE(AccessibleActions::perform(hiddenControl, AccessibleActions::press()));
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(SideMenuTest, EachRowShowsItsOwnTabWhetherOrNotTheReferRowIsShown) {
    const QString kDedicated = QStringLiteral("Dedicated IP");
    for (bool referral : {false, true}) {
        enableReferral(referral, referral);
        content->reloadMenu();
        ASSERT_EQ(titles().last(), kDedicated) << referral;
        // The rows before the refer row keep their tabs.
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(content->tabIndex(row), row) << row;
        }
        const int dedicatedRow = titles().indexOf(kDedicated);
        EXPECT_EQ(dedicatedRow, referral ? 9 : 8);
        EXPECT_EQ(content->isReferFriendRow(ViewController::referFriendIndex), referral);
        EXPECT_EQ(content->tabIndex(dedicatedRow), TarvoTabViewController::dedicatedServerTab);
        EXPECT_EQ(content->rowForTab(TarvoTabViewController::dedicatedServerTab), dedicatedRow);

        clickRow(content, dedicatedRow);
        EXPECT_EQ(tab(), TarvoTabViewController::dedicatedServerTab) << referral;
        EXPECT_EQ(content->lastSelectedMenuItemIndex(), dedicatedRow);
        EXPECT_EQ(content->tabController()->tab(tab())->title(), QStringLiteral("DedicatedIPController"));
        QMetaObject::invokeMethod(content, "openHelp");
        EXPECT_EQ(tab(), TarvoTabViewController::helpTab);
    }
    // Connected, the dedicated row shows the connected screen like the other selection screens.
    EXPECT_EQ(content->menuItems().last().value(QStringLiteral("connectedIndex")),
              QVariant(qint64(TarvoTabViewController::connectedTab)));
}

TEST_F(SideMenuTest, EveryScreenStandsAtItsTabOnceTheMainContentIsShown) {
    TarvoTabViewController* tabs = content->tabController();
    auto* stack = qobject_cast<QStackedWidget*>(tabs->view());
    ASSERT_TRUE(stack);
    ASSERT_TRUE(waitUntil([tabs] { return tabs->allScreensBuilt(); }));
    ASSERT_EQ(stack->count(), tabs->tabCount());
    for (int index = 0; index < tabs->tabCount(); ++index) {
        EXPECT_EQ(stack->widget(index), tabs->tab(index)->view()) << index;
    }
    EXPECT_EQ(stack->currentWidget(), tabs->tab(0)->view());
}

TEST_F(SideMenuTest, AScreenChosenBeforeItIsBuiltComesUpAtOnceAndStaysShown) {
    TarvoTabViewController tabs;
    tabs.loadTabs();
    auto* stack = qobject_cast<QStackedWidget*>(tabs.view());
    ASSERT_TRUE(stack);
    const int settingsTab = 5;
    EXPECT_EQ(stack->widget(0), tabs.tab(0)->view());
    EXPECT_NE(stack->widget(settingsTab), tabs.tab(settingsTab)->view());

    tabs.selectTab(settingsTab);
    EXPECT_EQ(stack->currentIndex(), settingsTab);
    EXPECT_EQ(stack->currentWidget(), tabs.tab(settingsTab)->view());

    // The others, built later around it, neither move it nor take its place.
    tabs.buildRemainingScreens();
    ASSERT_TRUE(waitUntil([&tabs] { return tabs.allScreensBuilt(); }));
    EXPECT_EQ(stack->count(), tabs.tabCount());
    EXPECT_EQ(stack->currentIndex(), settingsTab);
    EXPECT_EQ(stack->currentWidget(), tabs.tab(settingsTab)->view());
}

// A screen change with the keyboard on the screen that goes leaves it on the first named control of
// the new screen, past what a screen reader could tell nothing of: a control without a name, a
// named page that only holds controls.
TEST_F(SideMenuTest, AScreenChangeLeavesTheKeyboardOnTheNewScreensFirstNamedControl) {
    TarvoTabViewController tabs;
    tabs.loadTabs();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tabs.view());
    window.resize(640, 480);
    auto* before = new QPushButton(QStringLiteral("Before"), tabs.tab(0)->view());
    struct Case {
        const char* name;
        int tab;
        // Puts what comes first on the screen (before its named control).
        std::function<void(QWidget* screen)> first;
    };
    const Case cases[] = {
        {"an unnamed control first", 1,
         [](QWidget* screen) { screen->layout()->addWidget(new QPushButton(QString(), screen)); }},
        {"a named page first", 2,
         [](QWidget* screen) {
             auto* page = new QWidget(screen);
             page->setAccessibleName(QStringLiteral("Page"));
             page->setFocusPolicy(Qt::StrongFocus);
             page->setMinimumSize(40, 40);
             screen->layout()->addWidget(page);
         }},
    };
    QList<QPushButton*> named;
    for (const Case& c : cases) {
        QWidget* screen = tabs.tab(c.tab)->view();
        new QVBoxLayout(screen);
        c.first(screen);
        named.append(new QPushButton(QStringLiteral("Connect"), screen));
        screen->layout()->addWidget(named.last());
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&window));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        tabs.selectTab(0);
        before->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), before);
        tabs.selectTab(c.tab);
        EXPECT_EQ(QApplication::focusWidget(), named.at(i))
            << "the keyboard is on a " << QApplication::focusWidget()->metaObject()->className()
            << " named \""
            << QAccessible::queryAccessibleInterface(QApplication::focusWidget())
                   ->text(QAccessible::Name)
                   .toStdString()
            << "\"";
    }
}

} // namespace
