// The main window controller with its sheets, the splash hand-over, the view-controller tree and the
// screen base, offscreen, with the application delegate of the test.
#include "ShellTestControllers.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/ScreenHelpers.h"
#include "app/Storyboard.h"
#include "app/shell/ShellScenes.h"
#include "app/shell/SplashViewController.h"
#include "app/shell/TarvoWindowController.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/ProgressHUD.h"
#include "ui/SheetPresenter.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

// Runs the work queued so far (the did-appear steps, posted events), then the objects deleted
// later.
void settle() {
    // ASSERT_TRUE only returns from the function it stands in, so a failure here ends settle() but
    // not the test that called it. The queued work has to run first: it may call deleteLater()
    // itself, and those objects are then taken by the next line in the same call.
    ASSERT_TRUE(TestSupport::processQueuedWork());
    // Outside a running event loop Qt holds deferred deletions back during normal event
    // processing, so they are asked for by event type. Without this, a QPointer checked after
    // settle() could still point to an object already given to deleteLater().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets a window controller of its own from the storyboard, while the application
// delegate, the splash clock and the two storyboard registries live on from test to test. What a
// test registers there must therefore be taken out again in TearDown(), and a test may move the
// clock but can't count on its starting value.
class ShellTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so that the directory lasts until the process ends: the delegate is shared by
        // the whole suite and no test deletes it. Both variables are set before the scenes are
        // registered and the delegate is made, so paths looked up from then on lie below the
        // temporary directory.
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        registerShellScenes(splashClock());
        delegate = new AppDelegate();
    }

    // The main content scene is there only where a test registers it, so that the hand-over of a
    // splash made by an earlier test never replaces the content of a later one.
    void SetUp() override {
        controller =
            Storyboard::main().instantiate<TarvoWindowController>(QStringLiteral("TarvoWindowController"));
        // A fatal failure in SetUp() makes gtest skip the test body, so the tests may use the
        // controller without checking it for null. TearDown() still runs, and deletes a null
        // pointer without effect.
        ASSERT_NE(controller, nullptr);
        controller->showWindow();
    }

    void TearDown() override {
        // Some tests delete the controller themselves and one can fail between that and making the
        // next. The QPointer is null in that case, and deleting null does nothing.
        delete controller.data();
        // Runs what the deleted controller left in the queue now, while the scenes of this test
        // are still registered, and not in the middle of the next test.
        settle();
        // The registries are shared by the process, so a scene left behind would change later
        // tests: the splash would find main content, and the optional sheets would exist where a
        // test expects none. The names are removed after each test, whether it registered them or
        // not.
        Storyboard::main().unregisterController(QStringLiteral("ViewController"));
        for (const char* nib :
             {"UpdateAlertController", "RatingAlertController", "ReconnectAlertController"}) {
            Storyboard::nibs().unregisterController(QString::fromLatin1(nib));
        }
    }

    // Looked up anew on each call, because a test may replace the controller and with it the
    // window. The controller must still have its window when this is called.
    SheetPresenter* sheets() const { return SheetPresenter::forWindow(controller->window()); }

    // Builds the button settings of an alert. For example buttons(true, false) asks for the
    // primary button alone, and buttons(true, true) for both, as a question with a Cancel needs.
    static QVariantMap buttons(bool primary, bool secondary) {
        return {{QStringLiteral("primary_button"), primary}, {QStringLiteral("secondary_button"), secondary}};
    }

    static inline AppDelegate* delegate = nullptr;
    // The time of the splashes.
    static ManualClock& splashClock() {
        // One clock for all tests, made on first use. Time stands still until a test calls
        // advance(), so a test can stop one millisecond before the hand-over without any real
        // waiting.
        static ManualClock instance;
        return instance;
    }
    // Weak, so it turns null when the controller is deleted; the tests that make a second
    // controller delete the first and assign the new one here, which TearDown() then cleans up.
    QPointer<TarvoWindowController> controller;
};

TEST_F(ShellTest, TheSplashHandsTheWindowToTheMainContentAfterTwoSeconds) {
    // The controller made by the storyboard has registered itself; the splash is no main content.
    EXPECT_EQ(delegate->tarvoWindowController(), controller);
    // Held weakly and compared again below, to show that the same splash is still in place after a
    // hand-over that had nothing to install.
    const QPointer<PlatformViewController> splash = controller->contentViewController();
    ASSERT_TRUE(qobject_cast<SplashViewController*>(splash));
    EXPECT_EQ(controller->window()->centralWidget(), splash->view());
    EXPECT_EQ(delegate->tarvoMainViewController(), nullptr);

    // Once the hand-overs scheduled so far have passed (with no main content to install), a controller
    // made now: its splash loads its view at the same moment.
    splashClock().advance(SplashViewController::handOverDelayMs);
    settle();
    // Asked for directly as well as through the clock: with no "ViewController" scene registered,
    // both ways leave the splash where it is and the delegate without a main controller.
    controller->showMainContent();
    EXPECT_EQ(controller->contentViewController(), splash);
    EXPECT_EQ(delegate->tarvoMainViewController(), nullptr);
    // Registered only after the clock has moved past the earlier hand-overs, so that none of them
    // can install this content; only the controller made below is left to do it.
    Storyboard::main().registerController(QStringLiteral("ViewController"),
                                          [] { return new ViewController(); });
    delete controller.data();
    controller =
        Storyboard::main().instantiate<TarvoWindowController>(QStringLiteral("TarvoWindowController"));
    controller->showWindow();
    // One millisecond short of the delay. Together with the single millisecond added below this
    // pins the limit from both sides: still the splash at delay - 1, main content at exactly the
    // delay.
    splashClock().advance(SplashViewController::handOverDelayMs - 1);
    settle();
    EXPECT_TRUE(qobject_cast<SplashViewController*>(controller->contentViewController())); // not before
    splashClock().advance(1);
    // The content is recognised by its class name through the meta-object, the same name the scene
    // is registered under. The wait covers work that is queued when the clock fires.
    ASSERT_TRUE(
        waitUntil([this] { return controller->contentViewController()->inherits("ViewController"); }));
    EXPECT_EQ(delegate->tarvoMainViewController(), controller->contentViewController());
    EXPECT_EQ(controller->window()->centralWidget(), controller->contentViewController()->view());
}

// While a sheet is up, the menu bar is out of reach as the rest of the window is: assistive
// technology finds its menu disabled and cannot open it; once the sheet has gone, it can.
TEST_F(ShellTest, TheMenuBarOffersNoMenuBehindASheet) {
    QMenuBar* bar = controller->window()->menuBar();
    // The interface through which assistive technology sees the menu bar. Its children stand for
    // the menu titles, so child 0 here and action 0 below are the same menu, seen from outside and
    // from within.
    QAccessibleInterface* menus = QAccessible::queryAccessibleInterface(bar);
    ASSERT_TRUE(menus && menus->childCount() >= 1);
    QAccessibleInterface* tarvo = menus->child(0);
    ASSERT_TRUE(tarvo && tarvo->actionInterface());
    QMenu* menu = bar->actions().value(0)->menu();
    ASSERT_TRUE(menu);
    // Tries to open the menu the way a screen reader would and tells whether it came up. The menu
    // is hidden again before returning, so an open pop-up can't influence the checks that follow.
    const auto openMenu = [&] {
        tarvo->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        const bool opened = menu->isVisible();
        menu->hide();
        return opened;
    };
    controller->showCustomAlert(QStringLiteral("Error"), QStringLiteral("Failed"), buttons(true, false), {});
    ASSERT_TRUE(sheets()->attachedSheet());
    // State and action are checked separately: a menu could read as disabled and still open when
    // its action is called directly.
    EXPECT_TRUE(tarvo->state().disabled);
    EXPECT_FALSE(openMenu()) << "the menu opened behind the sheet";
    controller->customAlertWindow()->btnOK->click();
    ASSERT_FALSE(sheets()->attachedSheet());
    EXPECT_FALSE(tarvo->state().disabled);
    // The counterpart to the refusal above. Without it the test would also pass if the accessible
    // action never opened the menu at all.
    EXPECT_TRUE(openMenu());
}

// Behind a sheet every item of every menu refuses its action, as its menu does: pressed through
// assistive technology (without opening its menu) or triggered, and reads as disabled; once the
// sheet has gone each is enabled again, but for an item that was disabled for reasons of its own
// before the sheet came, which stays so.
TEST_F(ShellTest, EveryMenuItemRefusesItsActionBehindASheet) {
    // Beside Quit, an item of the test's own, which the second row disables before the sheet.
    QMenu* applicationMenu = controller->window()->menuBar()->actions().value(0)->menu();
    ASSERT_TRUE(applicationMenu);
    QAction* disabledBefore = applicationMenu->addAction(QStringLiteral("An item of the test's own"));
    // The guard runs however the test body is left, also by a failed ASSERT, and before TearDown()
    // deletes the window with its menu, so the menu it uses is still there.
    const auto removeItem = qScopeGuard([applicationMenu, disabledBefore] {
        applicationMenu->removeAction(disabledBefore);
        delete disabledBefore;
    });
    // Each item with the menu it lies in.
    QList<std::pair<QMenu*, QAction*>> items;
    for (QAction* title : controller->window()->menuBar()->actions()) {
        ASSERT_TRUE(title->menu());
        for (QAction* item : title->menu()->actions()) {
            items.append({title->menu(), item});
        }
    }
    // Makes sure that the collected list really holds Quit, so that the loops below can't pass
    // without having tried it.
    ASSERT_TRUE(std::any_of(items.cbegin(), items.cend(),
                            [this](const auto& item) { return item.second == controller->quitAction(); }));
    // Two rounds on the same window: first with all items enabled, then with the test's own item
    // disabled before the sheet. The second shows that closing the sheet restores the earlier
    // state instead of enabling everything.
    for (const bool oneDisabledBefore : {false, true}) {
        SCOPED_TRACE(oneDisabledBefore ? "an item disabled before the sheet" : "every item enabled");
        disabledBefore->setEnabled(!oneDisabledBefore);
        controller->showCustomAlert(QStringLiteral("Log Out"), QStringLiteral("Are you sure?"),
                                    buttons(true, true), {});
        ASSERT_TRUE(sheets()->attachedSheet());
        for (const auto& [menu, item] : items) {
            SCOPED_TRACE(item->text().toStdString());
            QAccessibleInterface* menuReader = QAccessible::queryAccessibleInterface(menu);
            ASSERT_TRUE(menuReader);
            // The entry is found by the item's position in its menu; the name comparison below
            // confirms that position and item belong together before the action is tried on it.
            QAccessibleInterface* entry = menuReader->child(int(menu->actions().indexOf(item)));
            ASSERT_TRUE(entry && entry->actionInterface());
            ASSERT_EQ(entry->text(QAccessible::Name), item->text());
            int triggered = 0;
            // The lambda refers to the local counter, so the connection has to be cut before this
            // pass of the loop ends. Left in place, a later trigger of the same item would write
            // to a variable that no longer exists.
            const QMetaObject::Connection counting =
                QObject::connect(item, &QAction::triggered, [&triggered] { ++triggered; });
            EXPECT_TRUE(entry->state().disabled);
            // The two ways an action can be reached without opening its menu: the accessible
            // press, and trigger() as called from code. The counter must stay at 0 after both.
            entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            item->trigger();
            QObject::disconnect(counting);
            EXPECT_EQ(triggered, 0) << "the item acted behind the sheet";
        }
        controller->customAlertWindow()->btnCancel->click();
        ASSERT_FALSE(sheets()->attachedSheet());
        for (const auto& [menu, item] : items) {
            // Expected to be false for a single case only, the test's own item in the second
            // round. In the first round oneDisabledBefore is false, so the right side is true for
            // each item.
            EXPECT_EQ(item->isEnabled(), !(oneDisabledBefore && item == disabledBefore))
                << item->text().toStdString();
        }
    }
}

TEST_F(ShellTest, TheWindowsSheetsAreMadeOnFirstUseAndKept) {
    // Made with the window they held up the splash; each comes from its nib when first asked for.
    EXPECT_TRUE(controller->window()->findChildren<QDialog*>().isEmpty());
    CustomAlertController* alert = controller->customAlertWindow();
    ASSERT_NE(alert, nullptr);
    // The sheet is a child of the window and yet a window itself. Being a child is also what lets
    // the dialog counts in this test find it.
    EXPECT_EQ(alert->parentWidget(), controller->window());
    EXPECT_TRUE(alert->isWindow());
    EXPECT_EQ(controller->window()->findChildren<QDialog*>().size(), 1);
    EXPECT_EQ(controller->customAlertWindow(), alert);
    // Still one dialog after the second request: the same sheet came back and no other was made
    // beside it.
    EXPECT_EQ(controller->window()->findChildren<QDialog*>().size(), 1);
}

// One sheet serves all three requests. The first takes it, the other two wait, and each completion
// gets the code of the button pressed during its own turn.
TEST_F(ShellTest, AlertsComeFromOneReusedSheetWithTheirReturnCodes) {
    CustomAlertController* alert = controller->customAlertWindow();
    ASSERT_NE(alert, nullptr);
    std::vector<int> codes;
    controller->showCustomAlert(QStringLiteral("Error"), QStringLiteral("Failed"), buttons(true, false),
                                [&codes](int code) { codes.push_back(code); });
    controller->showCustomAlert(QStringLiteral("Quit"), QStringLiteral("Sure?"), buttons(true, true),
                                [&codes](int code) { codes.push_back(code); });
    controller->showCustomAlert(QStringLiteral("Quit"), QStringLiteral("Sure?"), buttons(true, true),
                                [&codes](int code) { codes.push_back(code); });
    EXPECT_EQ(sheets()->attachedSheet(), alert);
    EXPECT_EQ(sheets()->waitingCount(), 2);
    // The title still belongs to the first request although two more have been made. The shared
    // sheet is filled when a request gets its turn; filling it at the call would change the alert
    // already on screen.
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("Error"));
    alert->btnOK->click();
    EXPECT_EQ(controller->customAlertWindow(), alert);
    // The second request is up as soon as the click returns, without any events being run, and its
    // two buttons give the primary one the text of a question.
    EXPECT_EQ(alert->btnOK->text(), QStringLiteral("YES"));
    alert->btnOK->click();
    alert->btnCancel->click();
    // OK on the first and second alert gives 1 each and Cancel on the third gives 0, so the order
    // of the codes also proves the order of the queue.
    EXPECT_EQ(codes, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(sheets()->attachedSheet(), nullptr);
}

TEST_F(ShellTest, UpdateAndRatingSheetsComeUpOnlyWhenTheirNibsExist) {
    int completions = 0;
    controller->showUpdateAlert(QStringLiteral("Update"), OutsideText(), {},
                                [&completions](int) { ++completions; });
    controller->showRatingAlert(QStringLiteral("Rate"), QString(), {},
                                [&completions](int) { ++completions; });
    // Without a nib the request is dropped: nothing is attached, and the completions stay
    // uncalled, as the last check of the test confirms.
    EXPECT_EQ(sheets()->attachedSheet(), nullptr);

    for (const char* nib : {"UpdateAlertController", "RatingAlertController"}) {
        Storyboard::nibs().registerController(QString::fromLatin1(nib), [] { return new TestAlertSheet(); });
    }
    // A new controller is made once the nibs exist, so nothing the first one did without them
    // plays a part in what follows.
    delete controller.data();
    controller =
        Storyboard::main().instantiate<TarvoWindowController>(QStringLiteral("TarvoWindowController"));
    controller->showWindow();
    int code = -1;
    controller->showRatingAlert(QStringLiteral("App Feedback"), QStringLiteral("How happy?"),
                                buttons(true, true), [&code](int returned) { code = returned; });
    // The cast succeeds only for the class that the registered factory makes, so it shows that the
    // sheet came from the nib registered above.
    auto* rating = qobject_cast<TestAlertSheet*>(controller->ratingAlertWindow());
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(sheets()->attachedSheet(), rating);
    EXPECT_EQ(rating->shownTitle, QStringLiteral("App Feedback"));
    // A code that neither button yields, to show that the sheet's code reaches the completion
    // unchanged. The variable starts at -1, so a completion that never ran would be noticed as
    // well.
    rating->finish(-1001);
    EXPECT_EQ(code, -1001);
    EXPECT_EQ(completions, 0);
}

// Unlike the alert sheet, which is kept, a reconnect prompt is made for one use and deleted after
// it. Two requests in a row show both the queue and the two separate dialogs.
TEST_F(ShellTest, TheReconnectPromptIsANewSheetEveryTime) {
    Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                          [] { return new QDialog(); });
    std::vector<int> codes;
    controller->showReconnectAlert([&codes](int code) { codes.push_back(code); });
    controller->showReconnectAlert([&codes](int code) { codes.push_back(code); });
    const QPointer<QDialog> first = sheets()->attachedSheet();
    ASSERT_NE(first, nullptr);
    // Ending the first prompt brings up the second within the same call, so the presenter can be
    // asked for it straight away.
    first->done(1);
    const QPointer<QDialog> second = sheets()->attachedSheet();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    second->done(0);
    EXPECT_EQ(codes, (std::vector<int>{1, 0}));
    // The finished dialogs are deleted later, not inside done(), which is why the pointers are
    // checked only after the deferred deletions have run.
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(ShellTest, WithoutAWindowNoSheetIsShownAndNoCompletionRuns) {
    // The nib is registered here so that the missing window is the only thing that can keep the
    // prompt from coming up.
    Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                          [] { return new QDialog(); });
    // Only the window goes; the controller lives on and has to notice the loss. sheets() can't be
    // used from here on, as it asks for the presenter of the window, so the test relies on the
    // completion count.
    delete controller->window();
    EXPECT_FALSE(controller->hasWindow());
    int completions = 0;
    controller->showCustomAlert(QStringLiteral("Error"), QString(), buttons(true, false),
                                [&completions](int) { ++completions; });
    controller->showReconnectAlert([&completions](int) { ++completions; });
    controller->showWindow();
    settle();
    EXPECT_EQ(completions, 0);
}

TEST_F(ShellTest, NoInternetShowsTheErrorAlertWithOneButton) {
    // Takes no controller and no window, yet the alert has to appear on the window of this
    // fixture's controller.
    showNoInternetAlert();
    CustomAlertController* alert = controller->customAlertWindow();
    ASSERT_EQ(sheets()->attachedSheet(), alert);
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("Error"));
    EXPECT_EQ(alert->lblMessage->stringValue(), QStringLiteral("No Internet Connection."));
    // isHidden() tells whether the button itself was hidden, whatever the state of the windows
    // around it, so it fits a check of which buttons the alert set up.
    EXPECT_FALSE(alert->btnOK->isHidden());
    EXPECT_TRUE(alert->btnCancel->isHidden());
    alert->btnOK->click();
}

TEST_F(ShellTest, ReopenBringsTheHiddenWindowBack) {
    controller->window()->hide();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    // The return value alone doesn't show that anything happened; the window hidden above has to
    // be visible again when the call returns.
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(ShellTest, ReplacingTheContentRunsTheAppearanceHooksInOrder) {
    QStringList events;
    const QPointer<RecordingController> a = new RecordingController(QStringLiteral("A"), &events);
    controller->setContentViewController(a);
    // The did-appear step comes once the window shows the new content.
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("A did appear")); }));
    // Lets anything still queued run before the list is compared, so that a hook called twice or
    // too late shows up as an extra entry.
    settle();
    EXPECT_EQ(events, (QStringList{QStringLiteral("A will appear"), QStringLiteral("A did appear")}));
    // Emptied so that the second comparison holds the events of the swap alone: A takes its full
    // leave before B is told that it will appear.
    events.clear();
    controller->setContentViewController(new RecordingController(QStringLiteral("B"), &events));
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("B did appear")); }));
    settle();
    EXPECT_EQ(events, (QStringList{QStringLiteral("A will disappear"), QStringLiteral("A did disappear"),
                                   QStringLiteral("B will appear"), QStringLiteral("B did appear")}));
    EXPECT_TRUE(a.isNull()); // the window let go of it
}

TEST_F(ShellTest, PresentedControllersAreListedUntilDismissedAndQueueBehindASheet) {
    QStringList events;
    auto* content = new RecordingController(QStringLiteral("content"), &events);
    controller->setContentViewController(content);
    auto* presented = new RecordingController(QStringLiteral("sheet"), &events);
    content->presentAsSheet(presented);
    // The presenter lists the controller at once, and the controller knows its presenter; both
    // sides are cleared again by the dismissal.
    EXPECT_EQ(content->presentedViewControllers(), QList<PlatformViewController*>{presented});
    EXPECT_EQ(presented->presentingViewController(), content);
    EXPECT_TRUE(presented->view()->isVisible());
    // Dismissed by the presented controller itself here, and further down by its presenter; both
    // routes have to leave the two sides unlinked.
    presented->dismiss();
    settle();
    EXPECT_TRUE(content->presentedViewControllers().isEmpty());
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_FALSE(presented->view()->isVisible());

    // Behind an alert the presented sheet waits; dismissed before its turn, it never comes up.
    controller->showCustomAlert(QStringLiteral("Busy"), QString(), buttons(true, false), [](int) {});
    content->presentAsSheet(presented);
    // The alert holds the window, so the presentation counts as the one waiting sheet. The
    // dismissal that follows has to take it out of the queue as well, or it would come up when the
    // alert closes.
    EXPECT_EQ(sheets()->waitingCount(), 1);
    content->dismissViewController(presented);
    EXPECT_TRUE(content->presentedViewControllers().isEmpty());
    controller->customAlertWindow()->btnOK->click();
    settle();
    EXPECT_EQ(sheets()->attachedSheet(), nullptr);
    EXPECT_FALSE(presented->view()->isVisible());
    // Dismissing doesn't delete the controller, as its use after both dismissals shows, so the
    // test deletes it.
    delete presented;
}

TEST_F(ShellTest, TheConnectGateAsksForSignInWithoutAUser) {
    QObject observer;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(&observer,
                                                    QStringLiteral("Login_View_Controller_Notification"),
                                                    [&posts](const Notification&) { ++posts; });
    BaseViewController screen;
    // The defaults are shared by the process, so the key is removed first to start signed out, and
    // again at the end to leave nothing for later tests.
    UserDefaults::standard().remove(QStringLiteral("isUserLoggedIn"));
    EXPECT_FALSE(screen.canConnect());
    // The refused attempt posts exactly one request to sign in. The count stays at 1 after the
    // allowed attempt below, which must not ask again.
    EXPECT_EQ(posts, 1);
    UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), true);
    EXPECT_TRUE(screen.canConnect());
    EXPECT_EQ(posts, 1);
    UserDefaults::standard().remove(QStringLiteral("isUserLoggedIn"));
}

TEST_F(ShellTest, TheProgressOverlayCoversTheViewAndRemovesItselfOnceHidden) {
    QStringList events;
    RecordingController screen(QStringLiteral("screen"), &events);
    // The view stands alone as its own window here. It gets a definite size so that comparing the
    // overlay's geometry with the view's rectangle means something.
    screen.view()->resize(400, 300);
    screen.view()->show();
    screen.showHUD();
    const QPointer<ProgressHUD> first = screen.HUD();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), screen.view());
    EXPECT_EQ(first->geometry(), screen.view()->rect());
    EXPECT_EQ(first->color(), QColor::fromRgbF(0.23f, 0.5f, 0.82f, 0.9f));
    EXPECT_TRUE(first->isVisible());

    // A second overlay never leaves the first one behind it.
    screen.showHUD();
    const QPointer<ProgressHUD> second = screen.HUD();
    EXPECT_NE(second, first);
    // The replaced overlay is deleted later, so it may outlive the call to showHUD(); after the
    // deferred deletions it has to be gone.
    settle();
    EXPECT_TRUE(first.isNull());

    second->hide(true);
    // Deferred deletions are sent in each round, since the overlay goes only once it has finished
    // hiding, at a moment the test doesn't know.
    EXPECT_TRUE(waitUntil([&second] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return second.isNull();
    }));
    // One report for each overlay: the first when the second replaced it, the other when it was
    // hidden here.
    EXPECT_EQ(screen.hudHiddenReports, 2);
}

} // namespace
