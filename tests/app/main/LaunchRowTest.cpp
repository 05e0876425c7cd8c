// What the main content does about the connection when it comes on screen: the row it starts on,
// the jump to the connected screen when the VPN is already up, and the automatic connect at
// launch against the simulated VPN SDK.
#include "MainContentTestSupport.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"

using namespace MainContentTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

const QString kAutoConnect = QStringLiteral("setting_autoconnect_launch_check");

// Moves the main content's time to the automatic connect (due 1.0 s after the view has loaded),
// which runs on the way; then lets what it started report.
void passAutoConnect() {
    mainClock().advance(ViewController::autoConnectDelayMs);
    QCoreApplication::processEvents();
}

class LaunchRowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(disconnectVPN());
        // A fresh SDK reports status 0 until its first dial; removing the profile brings it back.
        sdk()->removeVPNProfileWithCompletion({});
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Idle; }));
        simulator()->setScript(quickScript());
        simulator()->holdDials(false);
        UserDefaults::standard().removePersistentDomain();
        AppManager::shared().connectionObject = ConnectionClass();
    }

    static TunnelSimulator* simulator() { return qobject_cast<TunnelSimulator*>(sdk()->engine()); }

    static void signInWithAutomaticChoice() {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("iClientId"), qint64(4711));
        defaults.set(QStringLiteral("isUserLoggedIn"), true);
        defaults.set(QStringLiteral("selected_country_automatic"), true);
    }
};

TEST_F(LaunchRowTest, TheStartRowComesFromTheRowOfOriginOrElseTheDefaultPurpose) {
    struct Case {
        const char* name;
        QVariant connectedFrom; // invalid: not stored
        QVariant mood;
        int row;
        QString purpose; // empty: left alone
    };
    const Case cases[] = {
        {"first launch", {}, {}, 0, {}},
        {"ended while connected from row 3", qint64(3), QStringLiteral("Streaming"), 3, {}},
        {"idle, no default purpose", qint64(-1), {}, 0, {}},
        {"idle, Smart Connect", qint64(-1), QStringLiteral("Smart Connect"), 0, "Smart Connect"},
        {"idle, Secure Download", qint64(-1), QStringLiteral("Secure Download"), 1, "Secure Downloading"},
        {"idle, Streaming", qint64(-1), QStringLiteral("Streaming"), 2, "Start Streaming"},
        {"idle, Unblocking", qint64(-1), QStringLiteral("Unblocking"), 3, "Start Unblocking"},
        {"idle, not a purpose", qint64(-1), QStringLiteral("Torrents"), 0, {}},
        {"a row the menu no longer has", qint64(42), {}, 0, {}},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().removePersistentDomain();
        UserDefaults::standard().set(DefaultsKeys::connectedFromIndex.name(), c.connectedFrom);
        UserDefaults::standard().set(QStringLiteral("selected_mood_type"), c.mood);
        AppManager::shared().selectedPurpose = QStringLiteral("untouched");

        ViewController* content = showMainContent();
        ASSERT_TRUE(content) << c.name;
        EXPECT_FALSE(content->displayingFirstTime()) << c.name;
        EXPECT_EQ(content->lastSelectedMenuItemIndex(), c.row) << c.name;
        EXPECT_EQ(content->tableView()->selectedRow(), c.row) << c.name;
        EXPECT_EQ(content->tabController()->selectedTabIndex(), c.row) << c.name;
        EXPECT_FALSE(content->menuCell(c.row)->isSelectionBarHidden()) << c.name;
        EXPECT_EQ(AppManager::shared().selectedPurpose, c.purpose.isEmpty() ? "untouched" : c.purpose)
            << c.name;
    }
}

TEST_F(LaunchRowTest, AConnectionThatIsStillUpShowsTheConnectedScreenOnTheRowOfOrigin) {
    ViewController* before = showMainContent();
    ASSERT_TRUE(before);
    ASSERT_TRUE(connectVPN());
    UserDefaults::standard().set(DefaultsKeys::connectedFromIndex.name(), qint64(3));
    setVPNConnected(false); // as at a new launch

    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    ASSERT_NE(content, before);
    EXPECT_EQ(&ViewController::shared(), content);
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 3);
    ASSERT_TRUE(waitUntil([&] { return content->connected(); }));
    EXPECT_EQ(content->tabController()->selectedTabIndex(), TarvoTabViewController::connectedTab);
    EXPECT_TRUE(content->menuEnabled());
    EXPECT_TRUE(isVPNConnected());
}

TEST_F(LaunchRowTest, TheAutomaticConnectDialsTheLastSelectionOnlyWhenAskedAndTheSdkIsIdle) {
    signInWithAutomaticChoice();
    // Not asked for (absent, then false): nothing is dialled.
    for (const QVariant& setting : {QVariant(), QVariant(false)}) {
        UserDefaults::standard().set(kAutoConnect, setting);
        ViewController* content = showMainContent();
        ASSERT_TRUE(content);
        mainClock().advance(ViewController::autoConnectDelayMs - 1);
        passAutoConnect();
        EXPECT_EQ(content->tabController()->selectedTabIndex(), 0);
        EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType);
    }

    // Asked for, the SDK idle: the smart-connect choice and the connecting screen.
    UserDefaults::standard().set(kAutoConnect, true);
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    mainClock().advance(ViewController::autoConnectDelayMs - 1);
    EXPECT_EQ(content->tabController()->selectedTabIndex(), 0); // not before the delay
    EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType);
    passAutoConnect();
    ASSERT_TRUE(waitUntil([&] {
        return content->tabController()->selectedTabIndex() == TarvoTabViewController::connectingTab;
    }));
    EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, QStringLiteral("Smart Connect"));
    EXPECT_FALSE(content->menuEnabled());
    EXPECT_EQ(UserDefaults::standard().object(DefaultsKeys::connectedFromIndex.name()), QVariant(qint64(0)));
}

// The automatic connect is for the account signed in at launch: a sign-out before it is due ends it,
// even when another account (with its choice) has signed in meanwhile.
TEST_F(LaunchRowTest, TheAutomaticConnectOfASignedOutAccountDialsNothing) {
    signInWithAutomaticChoice();
    UserDefaults::standard().set(kAutoConnect, true);
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    AccountSession::end();
    passAutoConnect();
    EXPECT_EQ(content->tabController()->selectedTabIndex(), 0);
    EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType);
    EXPECT_EQ(sdk()->getCurrentVPNStatus(), TunnelStatus::Idle);
}

TEST_F(LaunchRowTest, TheAutomaticConnectLeavesADialInProgressOrAConnectionAlone) {
    signInWithAutomaticChoice();
    UserDefaults::standard().set(kAutoConnect, true);

    // A dial in progress (status 2) is not doubled.
    simulator()->holdDials(true);
    sdk()->connectWithProperties(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))),
                                 {}, {});
    ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connecting; }));
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    passAutoConnect();
    EXPECT_EQ(content->tabController()->selectedTabIndex(), 0);
    EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType);
    sdk()->cancelVPN();
    ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() != TunnelStatus::Connecting; }));

    // A connection that is up stays as it is, on the connected screen.
    simulator()->holdDials(false);
    ASSERT_TRUE(connectVPN());
    content = showMainContent();
    ASSERT_TRUE(content);
    passAutoConnect();
    EXPECT_EQ(content->tabController()->selectedTabIndex(), TarvoTabViewController::connectedTab);
    EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType);
}

} // namespace
