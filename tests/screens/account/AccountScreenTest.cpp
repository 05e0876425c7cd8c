// The account screen: its rows for a signed-out user, for the demo account fetched from devserver,
// for a failed and a timed-out profile request and for the premium states (active, expired,
// lifetime, free); the login and logout buttons; and the outside links, opened only as web
// addresses.
#include "AccountTestSupport.h"
#include "CredentialStoreWaits.h"
#include "EndpointDefaults.h"
#include "FocusMarks.h"
#include "GatedText.h"
#include "api/HttpRequestManager.h"
#include "api/services/AuthResponse.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "screens/account/AccountProfileRows.h"
#include "screens/account/AccountViewController.h"
#include "store/ObjectContext.h"
#include "store/entities/External_Links.h"
#include "ui/WebLink.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTableWidget>

using namespace AccountTestSupport;

namespace {

// Registered while the program's globals are initialised, since GoogleTest needs its environments
// before the tests run. It takes ownership of the object, so nothing here deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

using Rows = QList<std::pair<QString, QString>>;

// Brings the rows a model holds into the same title and value pairs as tableRows, so that
// expectations, models and the visible table can be compared directly.
Rows rowsOf(const AccountProfileRows& rows) {
    Rows out;
    for (int row = 0; row < rows.titles.size(); ++row) {
        out.append({rows.titles.at(row), rows.valueAt(row).rawString()});
    }
    return out;
}

// What the table shows, cell by cell.
Rows tableRows(QTableWidget* table) {
    // Column 0 is the title and column 1 the value. Both cells must have an item, as the pointers
    // are used unchecked.
    Rows out;
    for (int row = 0; row < table->rowCount(); ++row) {
        out.append({table->item(row, 0)->text(), table->item(row, 1)->text()});
    }
    return out;
}

// Tests the row model by itself, without a screen or a server.
TEST(AccountProfileRowsTest, RowsFollowThePremiumStatus) {
    struct Case {
        const char* name;
        AccountProfileRows rows;
        Rows expected;
    };
    // The arguments are e-mail, user name, client id, status, plan, expiry and, last, the premium
    // status. That last number chooses the type and the expiry row: 1 gives "Paid" with the date,
    // -1 gives "Expired" with a title of its own, and 2 gives "Free" with "---" even though a date
    // was passed. A missing client id reads "--", while a missing status or expiry leaves its
    // value empty. Signed out there are four rows with partly different titles.
    const Case cases[] = {
        {"active",
         AccountProfileRows::profile(GatedText::name(u"a@b.co"), GatedText::name(u"alice"), 7,
                                     QStringLiteral("Active"), GatedText::name(u"Yearly"),
                                     GatedText::name(QStringLiteral("2030-01-02")), 1),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Paid"},
          {"Subscription Status:", "Active"},
          {"Billing Cycle", "Yearly"},
          {"Exprires On", "2030-01-02"}}},
        {"expired",
         AccountProfileRows::profile(GatedText::name(u"a@b.co"), GatedText::name(u"alice"), 7,
                                     QStringLiteral("N/A"), GatedText::name(u"Non Premium User"),
                                     GatedText::name(QStringLiteral("N/A")), -1),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Expired"},
          {"Subscription Status:", "N/A"},
          {"Billing Cycle", "Non Premium User"},
          {"Exprired On", "N/A"}}},
        {"lifetime (status 2)",
         AccountProfileRows::profile(GatedText::name(u"a@b.co"), GatedText::name(u"--"), 7,
                                     QStringLiteral("Active"), GatedText::name(u"Lifetime"),
                                     GatedText::name(QStringLiteral("2099-12-31")), 2),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "--"},
          {"Subscription Type", "Free"},
          {"Subscription Status:", "Active"},
          {"Billing Cycle", "Lifetime"},
          {"Exprires On", "---"}}},
        {"absent status and expiry",
         AccountProfileRows::profile(GatedText::name(u"N/A"), GatedText::name(u"N/A"), std::nullopt,
                                     std::nullopt, GatedText::name(u"N/A"), std::nullopt, 1),
         {{"User ID", "--"},
          {"Email", "N/A"},
          {"VPN Username", "N/A"},
          {"Subscription Type", "Paid"},
          {"Subscription Status:", ""},
          {"Billing Cycle", "N/A"},
          {"Exprires On", ""}}},
        {"signed out",
         AccountProfileRows::signedOut(),
         {{"User ID", "N/A"},
          {"Subscription Status", "N/A"},
          {"Subscription Type", "N/A"},
          {"Expires On", "N/A"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowsOf(c.rows), c.expected) << c.name;
    }
}

// Every test has its own development server, a clock that moves only when told to, and an opener
// that records addresses instead of starting a browser. The stored defaults are shared by the
// whole process, so they are emptied before each test.
class AccountScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // Fills in demo, the account that later tests sign in with and compare against. If the
        // server does not start, the failed ASSERT ends SetUp and GoogleTest skips the test body.
        ASSERT_TRUE(startDevServer(devserver, dir, demo, {QStringLiteral("--require-token")}));
        clearToken();
        // Must come before a screen is shown: a client id and flag left by an earlier test would
        // make it start signed in.
        UserDefaults::standard().removePersistentDomain();
        // Returning true tells the caller that the address was opened, though nothing leaves the
        // test.
        WebLink::setOpener([this](const QUrl& address) {
            opened.append(address.toString());
            return true;
        });
    }
    void TearDown() override {
        // The opener captured this fixture, which is destroyed right after TearDown; a later link
        // would otherwise call into a dead object.
        WebLink::setOpener({});
        // An alert still open here belongs to the test that just ended and would cover the next
        // one's screen.
        EXPECT_TRUE(closeAlerts());
        clearToken();
        TestSupport::resetEndpointsWhenIdle();
    }

    // The account as a launch finds it in the defaults, signed in or not: no sign-in of the run
    // (those go through TestSupport::signInAs, as the sign-in screen's).
    void markSignedIn(qint64 clientId) {
        // Both keys are needed, and the id must be an integer; the signed-out test shows that
        // either alone, or the id as text, is not enough.
        UserDefaults::standard().set("iClientId", clientId);
        UserDefaults::standard().set("isUserLoggedIn", true);
    }

    // Every call makes a new controller, so a test that changed the defaults or the stored links
    // calls it again to have them read. The member then points to the newest screen.
    AccountViewController* showScreen() {
        account = new AccountViewController(clock);
        showInMainWindow(account);
        return account;
    }

    // Declared before the server that is given it, so it is destroyed after it: members go in
    // reverse order.
    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    // Handed to each screen in place of real time, so a time-out comes when a test advances it.
    ManualClock clock;
    // Does not own the screen; a QPointer becomes null when its object is destroyed.
    QPointer<AccountViewController> account;
    QStringList opened;
};

TEST_F(AccountScreenTest, SignedOutShowsFourEmptyRowsAndTheLoginButton) {
    struct Case {
        const char* name;
        QVariant clientId;
        QVariant loggedIn;
    };
    // None of these counts as signed in, since that takes both an integer client id and the flag.
    // An invalid QVariant stands for a key that holds nothing.
    const Case cases[] = {
        {"nothing stored", QVariant(), QVariant()},
        {"client id without the flag", qint64(4242), QVariant()},
        {"flag without client id", QVariant(), true},
        {"client id as text", QStringLiteral("4242"), true},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().set("iClientId", c.clientId);
        UserDefaults::standard().set("isUserLoggedIn", c.loggedIn);
        showScreen();
        EXPECT_EQ(tableRows(account->tableView()), rowsOf(AccountProfileRows::signedOut())) << c.name;
        EXPECT_TRUE(account->btnLogin()->isVisible()) << c.name;
        EXPECT_FALSE(account->btnLogout()->isVisible()) << c.name;
        // No request is under way for a signed-out user, so there is nothing to wait for.
        EXPECT_TRUE(overlayIsDown(account)) << c.name;
    }
    ASSERT_TRUE(devserver.logSentinel());
    // 4242 is the client id of the cases above, so an entry for this path would mean that a half
    // signed-in screen had asked for a profile.
    EXPECT_TRUE(requestsTo(devserver, QStringLiteral("/api/users/4242/profile")).isEmpty());

    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, "Login_View_Controller_Notification",
                                                    [&](const Notification&) { ++posted; });
    account->btnLogin()->click();
    // Checked with no turn of the event loop, so the notification must be posted during the click
    // itself.
    EXPECT_EQ(posted, 1);
}

// The rows are text to read, not to operate: assistive technology reads each title and value, and
// no part of the table offers an action (a toggle that did nothing was offered on every cell).
TEST_F(AccountScreenTest, TheRowsReadAsTextAndOfferNoAction) {
    // The defaults are empty here, so this is the signed-out table: four rows, eight texts.
    showScreen();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(account->tableView());
    ASSERT_TRUE(table);
    QStringList read;
    // A queue for a breadth-first walk: the first part is taken, its children go to the end. Cells
    // are therefore met in the order the table lists them, title before value and row by row,
    // which the final comparison relies on.
    QList<QAccessibleInterface*> parts{table};
    while (!parts.isEmpty()) {
        QAccessibleInterface* part = parts.takeFirst();
        for (int i = 0; i < part->childCount(); ++i) {
            parts.append(part->child(i));
        }
        if (part != table && part->role() == QAccessible::Cell) {
            read.append(part->text(QAccessible::Name));
        }
        // A part without an action interface has none to offer and counts as an empty list.
        const QStringList actions =
            part->actionInterface() ? part->actionInterface()->actionNames() : QStringList();
        EXPECT_TRUE(actions.isEmpty()) << part->text(QAccessible::Name).toStdString() << " offers "
                                       << actions.join(QStringLiteral(", ")).toStdString();
    }
    QStringList shown;
    for (const auto& [title, value] : tableRows(account->tableView())) {
        shown << title << value;
    }
    // Compares order and number as well as text, so a cell that was skipped or read twice fails
    // too.
    EXPECT_EQ(read, shown);
}

TEST_F(AccountScreenTest, TheDemoAccountsProfileFillsTheRows) {
    const qint64 clientId = demo.value("clientId").toInteger();
    markSignedIn(clientId);
    showScreen();
    EXPECT_TRUE(account->btnLogout()->isVisible());
    EXPECT_FALSE(account->btnLogin()->isVisible());
    // The overlay is up as soon as the screen shows, because the profile request has started and
    // its answer can't have been handled yet.
    EXPECT_FALSE(overlayIsDown(account));
    // The table is empty until the request ends. Seven rows appear on success and on failure
    // alike, so the count only ends the wait; the contents below tell which it was.
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7; }));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(account); }));
    // The first three values come from the server's own account record, the rest are fixed
    // properties of the demo account.
    const Rows expected{{"User ID", QString::number(clientId)},
                        {"Email", demo.value("email").toString()},
                        {"VPN Username", demo.value("username").toString()},
                        {"Subscription Type", "Paid"},
                        {"Subscription Status:", "Active"},
                        {"Billing Cycle", "Premium yearly"},
                        {"Exprires On", "2099-12-31"}};
    EXPECT_EQ(tableRows(account->tableView()), expected);
    // The row height is set by the screen and is checked once rows exist.
    EXPECT_EQ(account->tableView()->rowHeight(0), 20);
    // The account record was saved.
    EXPECT_EQ(UserDefaults::standard().object("sEmail"), QVariant(demo.value("email").toString()));

    const QString profilePath = QStringLiteral("/api/users/%1/profile").arg(clientId);
    const QList<QJsonObject> profile = requestsTo(devserver, profilePath);
    // Exactly one: a screen that asked twice would show the same rows and go unnoticed otherwise.
    ASSERT_EQ(profile.size(), 1);
    EXPECT_EQ(profile.first().value("method").toString(), QStringLiteral("GET"));
    const QJsonObject body = profile.first().value("body").toObject();
    EXPECT_FALSE(body.contains("iClientId")); // the client id travels in the path
    // The server was started to require a token, so the request has to carry one.
    EXPECT_FALSE(body.value("sToken").toString().isEmpty());
    EXPECT_EQ(body.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_FALSE(body.value("sPE").toString().isEmpty());
    // The cut-off times were asked for when the screen appeared.
    EXPECT_TRUE(
        waitUntil([&] { return !requestsTo(devserver, QStringLiteral("/api/getCutOffTime")).isEmpty(); }));
}

TEST_F(AccountScreenTest, FailedAndTimedOutRequestsShowTheFailureRows) {
    // What the rows say when no account data came. They differ from the signed-out rows: there are
    // seven, and the user id is "--" instead of "N/A".
    const Rows failed{{"User ID", "--"},
                      {"Email", "N/A"},
                      {"VPN Username", "N/A"},
                      {"Subscription Type", "Free"},
                      {"Subscription Status:", "N/A"},
                      {"Billing Cycle", "N/A"},
                      {"Exprires On", "---"}};
    markSignedIn(demo.value("clientId").toInteger());
    // The request fails.
    ASSERT_TRUE(takeDevServerDownAfterAToken(devserver));
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7; }));
    EXPECT_EQ(tableRows(account->tableView()), failed);
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(account); }));

    // No token can be had: the time-out takes the overlay down with the same rows.
    clearToken();
    showScreen();
    EXPECT_FALSE(overlayIsDown(account));
    // An empty table while waiting shows that the rows of the first screen were not carried over
    // to this new one.
    EXPECT_EQ(account->tableView()->rowCount(), 0);
    // Advancing by exactly the time-out is enough to end the attempt. The rows are compared on the
    // next line without waiting, so the time-out has to be handled inside this call.
    clock.advance(RequestAttempt::defaultTimeoutMs);
    EXPECT_EQ(tableRows(account->tableView()), failed);
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(account); }));
    // A failed profile shows in the rows alone, without a message to dismiss.
    EXPECT_FALSE(alertIsUp());
}

TEST_F(AccountScreenTest, RepliesOfEachAccountStateFillTheRows) {
    struct Case {
        const char* name;
        QVariantMap user; // the reply's body
        Rows expected;
        // Whether the reply's account is expected in the defaults afterwards, judged by the key
        // "sEmail".
        bool saved;
    };
    const QVariantMap base{{"sEmail", "a@b.co"},
                           {"sUserName", "alice"},
                           {"iClientId", 7},
                           {"sPlan", "Yearly"},
                           {"sExpiry", "31/12/2030 10:00"}};
    // Adds to a copy of the base reply. insert replaces an existing key, so the lifetime case
    // turns the plan "Yearly" into "Lifetime" and keeps the other fields.
    auto with = [&](const QVariantMap& extra) {
        QVariantMap user = base;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            user.insert(it.key(), it.value());
        }
        return user;
    };
    // These go one step further than the row model's cases: the reply's fields must first become
    // status, plan and expiry. With iIsPremium at 0 or -1 the plan "Yearly" from the reply is
    // replaced by "Non Premium User". The last reply has a client id but no e-mail, so it gives
    // the failure rows, with "--" even for the id, and is not saved.
    const Case cases[] = {
        {"active",
         with({{"iIsPremium", 1}}),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Paid"},
          {"Subscription Status:", "Active"},
          {"Billing Cycle", "Yearly"},
          {"Exprires On", "31/12/2030 10:00"}},
         true},
        {"expired",
         with({{"iIsPremium", -1}}),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Expired"},
          {"Subscription Status:", "N/A"},
          {"Billing Cycle", "Non Premium User"},
          {"Exprired On", "N/A"}},
         true},
        {"lifetime",
         with({{"iIsPremium", 2}, {"iIsLifetimeUser", 1}, {"sPlan", "Lifetime"}}),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Free"},
          {"Subscription Status:", "Active"},
          {"Billing Cycle", "Lifetime"},
          {"Exprires On", "---"}},
         true},
        {"free",
         with({{"iIsPremium", 0}}),
         {{"User ID", "7"},
          {"Email", "a@b.co"},
          {"VPN Username", "alice"},
          {"Subscription Type", "Free"},
          {"Subscription Status:", "N/A"},
          {"Billing Cycle", "Non Premium User"},
          {"Exprires On", "---"}},
         true},
        {"no e-mail, no status",
         QVariantMap{{"iClientId", 7}},
         {{"User ID", "--"},
          {"Email", "N/A"},
          {"VPN Username", "N/A"},
          {"Subscription Type", "Free"},
          {"Subscription Status:", "N/A"},
          {"Billing Cycle", "N/A"},
          {"Exprires On", "---"}},
         false},
    };
    // Shown signed out, so the screen sends no profile request whose answer could overwrite the
    // rows. One screen takes all the replies in turn, so each has to replace the rows of the one
    // before.
    showScreen();
    for (const Case& c : cases) {
        // Removed before each reply; otherwise the address saved by an earlier case would make the
        // last one look saved.
        UserDefaults::standard().remove("sEmail");
        auto reply = std::make_shared<AuthResponse>();
        // Code 0 marks the reply as accepted. Without it the handler would ignore the body.
        ASSERT_TRUE(reply->parse({{"header", QVariantMap{{"code", 0}}}, {"body", c.user}})) << c.name;
        // Called directly with a reply built here, as states like "expired" are not those of the
        // demo account.
        account->handleProfileReply(reply);
        EXPECT_EQ(tableRows(account->tableView()), c.expected) << c.name;
        EXPECT_EQ(UserDefaults::standard().contains("sEmail"), c.saved) << c.name;
    }
}

TEST_F(AccountScreenTest, LogoutAsksFirstAndEmptiesTheValues) {
    markSignedIn(demo.value("clientId").toInteger());
    showScreen();
    // Waits for the overlay as well as the rows, since the buttons under it are disabled while it
    // is up.
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7 && overlayIsDown(account); }));

    account->btnLogout()->click();
    auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Log Out"));
    EXPECT_EQ(message, QStringLiteral("Are you sure! you want to log out?"));
    EXPECT_TRUE(alert()->btnCancel->isVisible());
    ASSERT_TRUE(answerAlert(false)); // declined: nothing changes
    EXPECT_TRUE(account->btnLogout()->isVisible());
    // The stored flag is checked too, as a visible button alone would not show that the account
    // was kept.
    EXPECT_EQ(UserDefaults::standard().object("isUserLoggedIn"), QVariant(true));

    account->btnLogout()->click();
    // The declined question must not block a second one.
    ASSERT_EQ(waitForAlert().first, QStringLiteral("Log Out"));
    ASSERT_TRUE(answerAlert(true));
    EXPECT_FALSE(account->btnLogout()->isVisible());
    EXPECT_TRUE(account->btnLogin()->isVisible());
    // Logging out keeps the seven titles of the profile and blanks the values; the four signed-out
    // rows belong to a screen that starts without an account.
    ASSERT_EQ(account->tableView()->rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(account->tableView()->item(row, 1)->text(), QStringLiteral("N/A"));
    }
    EXPECT_EQ(account->tableView()->item(6, 0)->text(), QStringLiteral("Exprires On"));
}

// Signed out from the keyboard: the Logout button the keyboard left for the sheet has gone when
// the sheet closes, and the keyboard lands on the screen's first control that is there now.
TEST_F(AccountScreenTest, ASignOutByKeyboardLeavesTheKeyboardOnTheScreen) {
    markSignedIn(demo.value("clientId").toInteger());
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7 && overlayIsDown(account); }));
    // The window and the screen's view must differ, or a control of the window could not be told
    // from one of the screen.
    QWidget* window = account->view()->window();
    ASSERT_NE(window, account->view());
    // A control of the window before the screen, as the side menu is: the window's first stop. (The
    // screens other than the first are built after the side menu, so their controls follow it in the
    // focus chain.) The chain is a ring; the stand-in goes right after the window itself, which must
    // take the focus for the moment to be named as the one it follows.
    auto* before = new QPushButton(QStringLiteral("Side menu"), window);
    before->show();
    const Qt::FocusPolicy windowPolicy = window->focusPolicy();
    window->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(window, before);
    window->setFocusPolicy(windowPolicy);
    QWidget* firstStop = window->nextInFocusChain();
    while (firstStop != window && !((firstStop->focusPolicy() & Qt::TabFocus) && firstStop->isVisible())) {
        firstStop = firstStop->nextInFocusChain();
    }
    ASSERT_EQ(firstStop, before) << "the stand-in side menu is not the window's first stop: "
                                 << firstStop->metaObject()->className() << " "
                                 << FocusMarks::accessibleName(firstStop).toStdString();
    // Key presses and the application's focus widget depend on the window being active.
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    // Pressed by key rather than clicked, so the button holds the focus when the sheet opens and
    // is the place the keyboard would return to.
    ASSERT_TRUE(pressWithTheKeyboard(account->btnLogout(), Qt::Key_Return));
    ASSERT_EQ(waitForAlert().first, QStringLiteral("Log Out"));
    // The key must not be sent before the sheet has given its OK button the focus.
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() == alert()->btnOK; }));
    QTest::keyClick(alert()->btnOK, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return !alertIsUp(); }));
    // The control that had the keyboard is hidden now, so the focus can't simply go back to it.
    ASSERT_FALSE(account->btnLogout()->isVisible());
    // Where the keyboard goes when the window comes back (the window manager activates it then).
    EXPECT_TRUE(window->focusWidget() && window->focusWidget()->isVisible() &&
                account->view()->isAncestorOf(window->focusWidget()))
        << "the window keeps the keyboard for "
        << FocusMarks::accessibleName(window->focusWidget()).toStdString();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    // Read again after activation: the window's own focus widget, checked above, is only what it
    // would restore, while this is where the keys go now.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << "the keyboard is nowhere";
    EXPECT_TRUE(focused->isVisible() && focused->isEnabled());
    EXPECT_TRUE(account->view()->isAncestorOf(focused)) << FocusMarks::accessibleName(focused).toStdString();
    delete before;
}

// The profile is on its way when the user logs out: saving it when it comes would sign the account
// back in, so it is dropped.
TEST_F(AccountScreenTest, AProfileThatComesAfterTheLogoutIsNotSaved) {
    const qint64 clientId = demo.value("clientId").toInteger();
    const QString profilePath = QStringLiteral("/api/users/%1/profile").arg(clientId);
    markSignedIn(clientId);
    // "sUuid" is the account's and goes with it; the signed-out account's reply must not bring it back.
    UserDefaults::standard().set("sUuid", QStringLiteral("UUID-OF-AN-EARLIER-SESSION"));
    // Two seconds hold the reply back long enough for the logout to be asked and answered while
    // the request is still open. It must be set before the screen sends the request.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 2000}}}}));
    showScreen();
    // Once the server has logged the request, the logout surely comes after the sending and before
    // the reply.
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(devserver, profilePath).isEmpty(); }));

    // The overlay keeps the pointer and the keyboard from the screen's buttons meanwhile; the
    // logout comes through the screen's action.
    EXPECT_FALSE(account->btnLogout()->isEnabled());
    account->logoutUser();
    ASSERT_EQ(waitForAlert().first, QStringLiteral("Log Out"));
    ASSERT_TRUE(answerAlert(true));
    // The account is gone as soon as the question is answered, before the late reply arrives.
    ASSERT_FALSE(UserDefaults::standard().contains("iClientId"));

    // The overlay goes with the account; the reply has come once no call is in flight (from then on
    // no callback can run).
    ASSERT_TRUE(waitUntil([&] { return overlayIsDown(account); }));
    ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    // Keys that saving a profile would write; one of them present would mean that the late reply
    // was stored.
    for (const char* key : {"iClientId", "sEmail", "sVPNUserName", "sGUID", "isSavedPwdEnc"}) {
        EXPECT_FALSE(UserDefaults::standard().contains(QString::fromLatin1(key))) << key;
    }
    // Logging out leaves the flag in place with the value false instead of removing it.
    EXPECT_EQ(UserDefaults::standard().object("isUserLoggedIn"), QVariant(false));
    EXPECT_FALSE(UserDefaults::standard().contains("sUuid"));
    EXPECT_TRUE(account->btnLogin()->isVisible());
}

// Only a reply that the back end accepted (the integer code 0) and that names its account (a client
// id) is the account: any other reply leaves the rows, the stored account and the VPN password as
// they were, as the start-up sync does.
TEST_F(AccountScreenTest, AProfileReplyWithoutASuccessCodeChangesNothing) {
    const qint64 clientId = demo.value("clientId").toInteger();
    markSignedIn(clientId);
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7 && overlayIsDown(account); }));
    UserDefaults& defaults = UserDefaults::standard();
    // Set after the demo profile has arrived, so that the baseline holds a value which
    // "OTHER-UUID" in the replies would visibly replace.
    defaults.set("sUuid", QStringLiteral("UUID-OF-THIS-SESSION"));
    // The password lies in the secret store, not in the defaults, so it needs its own check after
    // each reply.
    ASSERT_TRUE(TestSupport::writeSecret("sVPNPassword", "stored-enciphered-password"));
    const Rows rows = tableRows(account->tableView());
    const QStringList keys{"sEmail",        "sUserName",       "iClientId",       "iIsPremium",
                           "sExpiry",       "sPlan",           "sVPNUserName",    "sGUID",
                           "isSavedPwdEnc", "iIsNewlyCreated", "iIsLifetimeUser", "sUuid"};
    QVariantMap stored;
    // A key that is absent is recorded as an invalid value, so the comparison notices keys that
    // were added as well as ones that changed.
    for (const QString& key : keys) {
        stored.insert(key, defaults.object(key));
    }

    // Belongs to a different account, so anything taken from it shows in the rows or the defaults.
    const QVariantMap otherAccount{{"sEmail", "other@example.com"},
                                   {"sUserName", "other"},
                                   {"iClientId", 9},
                                   {"iIsPremium", 0},
                                   {"sUuid", "OTHER-UUID"}};
    QVariantMap withoutClientId = otherAccount;
    withoutClientId.remove("iClientId");
    struct Case {
        const char* what;
        QVariantMap header;
        QVariantMap body;
    };
    // The text "0" would pass after conversion to a number, and 0.5 after being cut to a whole
    // one, so these two cases demand the integer 0 itself. The last case has the right code but
    // names no account.
    const Case cases[] = {
        {"refused", {{"code", 1}, {"message", "no"}}, otherAccount},
        {"no code", {{"message", "no"}}, otherAccount},
        {"the code as text", {{"code", "0"}}, otherAccount},
        {"the code as a fraction", {{"code", 0.5}}, otherAccount},
        {"accepted without a client id", {{"code", 0}}, withoutClientId},
    };
    for (const Case& c : cases) {
        auto reply = std::make_shared<AuthResponse>();
        // Parsing succeeds for refused replies too; deciding whether to accept one is left to the
        // handler.
        ASSERT_TRUE(reply->parse({{"header", c.header}, {"body", c.body}})) << c.what;
        account->handleProfileReply(reply);
        EXPECT_EQ(tableRows(account->tableView()), rows) << c.what;
        for (const QString& key : keys) {
            EXPECT_EQ(defaults.object(key), stored.value(key)) << c.what << " " << key.toStdString();
        }
        EXPECT_EQ(TestSupport::readSecret("sVPNPassword"), QStringLiteral("stored-enciphered-password"))
            << c.what;
        EXPECT_TRUE(overlayIsDown(account)) << c.what;
    }
    // Emptying the defaults does not reach the secret store, so the test takes its own entry out.
    EXPECT_TRUE(TestSupport::removeSecret("sVPNPassword"));
}

TEST_F(AccountScreenTest, OutsideLinksOpenOnlyAsWebAddresses) {
    using Link = AccountViewController::Link;
    // No outside links stored: the buttons do nothing.
    showScreen();
    account->linkButton(Link::Mac)->click();
    EXPECT_TRUE(opened.isEmpty());

    ObjectContext* context = AppDelegate::shared()->managedObjectContext();
    ASSERT_TRUE(context);
    auto links = context->insertNewObject<External_Links>();
    // Two addresses are web ones, https and http. The others are a script, an empty text and a
    // local file, none of which may reach the opener.
    links->set_android_download_link(GatedText::address(QStringLiteral("https://tarvo.example/android")));
    links->set_mac_download_link(GatedText::address(QStringLiteral("javascript:alert(1)")));
    links->set_ios_download_link(GatedText::address(QStringLiteral("")));
    links->set_download_link(GatedText::address(QStringLiteral("http://tarvo.example/download")));
    links->set_terms_conditions(GatedText::address(QStringLiteral("file:///etc/passwd")));
    // Saved before the new screen is shown, since the screen already open has read its links, when
    // there were none.
    ASSERT_TRUE(context->save());
    showScreen(); // the links are read when the view loads

    struct Case {
        Link link;
        QString opened; // empty: nothing
    };
    // Router and BrowserExtension have no address of their own here: both open the general
    // download link.
    const Case cases[] = {
        {Link::Android, QStringLiteral("https://tarvo.example/android")},
        {Link::Mac, QString()},
        {Link::IOS, QString()},
        {Link::Router, QStringLiteral("http://tarvo.example/download")},
        {Link::BrowserExtension, QStringLiteral("http://tarvo.example/download")},
        {Link::TermsAndConditions, QString()},
    };
    for (const Case& c : cases) {
        // The list collects across clicks, so it is emptied to hold what this one button opened.
        opened.clear();
        account->linkButton(c.link)->click();
        // Compares the whole list, so a button that opened its address twice fails as well.
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << int(c.link);
    }
    EXPECT_EQ(account->btnPrivacy()->accessibleName(), QStringLiteral("Terms & Conditions"));
    // The stored object would outlive this test, and later screens would find links where they
    // expect none; the deletion needs its own save to take effect in the store.
    context->deleteObject(links);
    ASSERT_TRUE(context->save());
}

} // namespace
