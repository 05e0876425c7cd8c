// The connecting screen offscreen, dialling through a TunnelManager over the simulated engine (which
// records each dial's properties and credential): the route of each choice with the keys it writes,
// the failover dial, failed dials with their "Error" sheet and cancel, the user's cancel, the
// rounded containers and the animation that is no button.
#include "AccessibleActions.h"
#include "ContainerLooks.h"
#include "CredentialStoreWaits.h"
#include "FocusMarks.h"
#include "GatedText.h"
#include "LogCapture.h"
#include "NamedPipeProbe.h"
#include "TestSupport.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigEntity.h"
#include "api/PasswordCipher.h"
#include "api/analytics/MixpanelManager.h"
#include "app/MainWindowInterface.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/connection/ConnectingViewController.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/ConnectionCutOff.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QAccessible>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The simulated engine, keeping what each dial was given.
class RecordingSimulator : public TunnelSimulator {
public:
    struct Dial {
        TunnelProperties properties;
        TunnelCredential credential;
    };
    void dial(quint64 dialId, const TunnelProperties& properties,
              const TunnelCredential& credential) override {
        dials.push_back({properties, credential});
        TunnelSimulator::dial(dialId, properties, credential);
    }
    void cancel() override {
        ++cancels;
        TunnelSimulator::cancel();
    }
    std::vector<Dial> dials;
    int cancels = 0;
};

class FakeWindow : public MainWindowInterface {
public:
    bool hasWindow() const override { return true; }
    void showWindow() override {}
    using MainWindowInterface::showCustomAlert;
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                         SheetCompletion) override {
        alerts.push_back({title, message.rawString(), options});
    }
    void showUpdateAlert(const QString&, const OutsideText&, const QVariantMap&, SheetCompletion) override {}
    void showRatingAlert(const QString&, const QString&, const QVariantMap&, SheetCompletion) override {}
    void showReconnectAlert(SheetCompletion) override {}
    void showMainContent() override {}
    struct Alert {
        QString title;
        QString message;
        QVariantMap options;
    };
    std::vector<Alert> alerts;
};

class CountingAnalytics : public ConnectionAnalytics {
public:
    void markConnectionUp(const QDateTime&, std::optional<double>) override {}
    void markCancelledDialEnded(double) override {}
    void markConnectionEnded(const QDateTime&) override {}
    void markReconnectOnLossOfInternet() override {}
    void trackConnected() override {}
    void trackConnectionCancelled() override { ++cancelled; }
    void trackDisconnected(bool) override {}
    void trackUnableToConnect(const QString& message, qint64, bool) override {
        unableToConnect.push_back(message);
    }
    void trackUnableToBrowse(const QString&) override {}
    QVariantMap connectionDetailDict() const override { return {}; }
    int cancelled = 0;
    std::vector<QString> unableToConnect;
};

// The cut-off announcement's count: one per "connecting" report of the SDK.
class CountingCutOff : public ConnectionCutOff {
public:
    bool incrementConnectionCount() override {
        ++count;
        return false;
    }
    std::optional<QDateTime> preCutOffDate() const override { return std::nullopt; }
    bool isInPreCutOffPeriod() const override { return false; }
    int count = 0;
};

TunnelScript mainThreadScript() {
    TunnelScript script;
    script.trafficFromWorkerThread = false;
    return script;
}

class ConnectingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<RecordingSimulator>();
        simulator = engine.get();
        simulator->setScript(mainThreadScript());
        simulator->holdDials(true); // every dial stays in progress
        sdk = std::make_unique<TunnelManager>(QStringLiteral("test-secret"), std::move(engine));
        sdk->setDelegate(&AppManager::shared());
        AppManager::shared().setAnalytics(&analytics);
        AppManager::shared().connectionObject = ConnectionClass{};
        AppManager::shared().isCancelledManually = false;
        setVPNConnected(false);
        GlobalConfig::resetToDefaults();
        phases.clear();
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.push_back(phase); });

        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("selected_protocol_slug"), QStringLiteral("ikev2"));
        defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
        defaults.set(QStringLiteral("isSavedPwdEnc"), true);
        ASSERT_TRUE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"),
                                             *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1"))));

        screen = new ConnectingViewController(clock);
        screen->setSdkProvider([this] { return sdk.get(); });
        screen->setWindowProvider([this] { return &window; });
        screen->setAnalytics(analytics);
        screen->setKeyRoute([this](ConnectingViewController& s) {
            ++keyRequests;
            if (replyKey) {
                s.connectWithPSK(*replyKey);
            }
        });
        host.setCentralWidget(screen->view());
        host.resize(600, 500);
    }

    void TearDown() override {
        MainScreenSwitch::setHandler({});
        AppManager::shared().setAnalytics(nullptr);
        sdk->setDelegate(nullptr);
        delete screen;
        for (const char* key :
             {"sVPNUserName", "isSavedPwdEnc", "selected_protocol_slug", "selected_country_slug",
              "selected_city_id", "selected_channel_id", "App_ServerAddress", "App_VPNServerType",
              "App_ConnectionMethod", "App_IsDialedWithFailOver", "App_ServerIP"}) {
            UserDefaults::standard().remove(QString::fromLatin1(key));
        }
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("App_Psk")));
        GlobalConfig::resetToDefaults();
        setVPNConnected(false);
    }

    // Shows the screen (a new attempt) and waits for the dial count to reach `dials`.
    void appear(size_t dials = 1) {
        host.hide();
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return simulator->dials.size() >= dials; }))
            << "no dial reached the engine";
    }

    static QString text(const char* key) {
        return UserDefaults::standard().string(QString::fromLatin1(key)).value_or(QStringLiteral("<absent>"));
    }

    ManualClock clock;
    RecordingSimulator* simulator = nullptr;
    std::unique_ptr<TunnelManager> sdk;
    FakeWindow window;
    CountingAnalytics analytics;
    QMainWindow host;
    ConnectingViewController* screen = nullptr;
    std::vector<ConnectionPhase> phases;
    int keyRequests = 0;
    std::optional<QString> replyKey = QStringLiteral("psk-0123");
};

TEST_F(ConnectingScreenTest, EachChoiceDialsItsRouteWithItsKeys) {
    using Kind = TunnelProperties::Kind;
    struct Case {
        const char* what;
        std::optional<QString> type;
        bool vpnConnected;
        bool usePsk;
        QVariantMap stored;
        Kind kind;
        const char* method;
        const char* serverAddress;
        const char* label;
    };
    const std::vector<Case> cases{
        {"smart connect",
         "Smart Connect",
         false,
         true,
         {},
         Kind::Smart,
         "SmartConnect",
         "sc1.example.net",
         "Finding the best server"},
        {"manual", "Manual Connect", false, true, {}, Kind::DedicatedHost, "Manual", "10.9.8.7", "10.9.8.7"},
        {"purpose through the key", "Purpose", false, false, {}, Kind::PreSharedKey, "PSK", "", nullptr},
        {"country through the key", "Country", false, true, {}, Kind::PreSharedKey, "PSK", "", nullptr},
        {"smart connect while connected through the key",
         "Smart Connect",
         true,
         true,
         {},
         Kind::PreSharedKey,
         "PSK",
         "",
         nullptr},
        {"country by parameters",
         "Country",
         false,
         false,
         {{"selected_country_slug", "de"}},
         Kind::Country,
         "Params",
         "",
         nullptr},
        {"country without a slug", "Country", false, false, {}, Kind::Unspecified, "Params", "", nullptr},
        {"city by parameters",
         "City",
         false,
         false,
         {{"selected_country_slug", "de"}, {"selected_city_id", 42}},
         Kind::City,
         "Params",
         "",
         nullptr},
        {"channel without a stored id", "Channel", false, false, {}, Kind::Channel, "Params", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simulator->dials.clear();
        GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), c.usePsk}});
        setVPNConnected(c.vpnConnected);
        for (const char* key : {"selected_country_slug", "selected_city_id", "App_VPNServerType"}) {
            UserDefaults::standard().remove(QString::fromLatin1(key));
        }
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it) {
            UserDefaults::standard().set(it.key(), it.value());
        }
        UserDefaults::standard().set(QStringLiteral("App_ServerIP"), QStringLiteral("198.51.100.1"));
        ConnectionClass choice;
        choice.selectedServerType = c.type;
        if (c.type == QStringLiteral("Smart Connect")) {
            SmartConnectServer server;
            server.dns = GatedText::address(u"sc1.example.net");
            server.server_type = GatedText::identifier(u"premium");
            choice.smartConnect = server;
        } else if (c.type == QStringLiteral("Manual Connect")) {
            choice.serverAddress = QStringLiteral("10.9.8.7");
        }
        AppManager::shared().connectionObject = choice;

        appear();
        ASSERT_EQ(simulator->dials.size(), 1u);
        const RecordingSimulator::Dial& dial = simulator->dials.front();
        EXPECT_EQ(dial.properties.kind, c.kind);
        EXPECT_EQ(dial.credential.username, QStringLiteral("demo-vpn"));
        EXPECT_EQ(dial.credential.password, QStringLiteral("Vpn-Pass 1"));
        EXPECT_EQ(text("App_ConnectionMethod"), QString::fromLatin1(c.method));
        EXPECT_EQ(text("App_ServerAddress"), QString::fromLatin1(c.serverAddress));
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("App_ServerIP")));
        EXPECT_FALSE(AppManager::shared().sessionDials().isConnectedWithFailover);
        if (c.label) {
            EXPECT_EQ(screen->lblCountryName()->text(), QString::fromLatin1(c.label));
        }
        switch (c.kind) {
        case Kind::Smart:
            EXPECT_EQ(dial.properties.protocol->protocol, QStringLiteral("ikev2"));
            EXPECT_TRUE(dial.properties.tags.isEmpty());
            EXPECT_EQ(text("App_VPNServerType"), QStringLiteral("premium"));
            break;
        case Kind::DedicatedHost:
            EXPECT_EQ(dial.properties.dedicatedHostName, QStringLiteral("10.9.8.7"));
            EXPECT_EQ(text("App_VPNServerType"), QStringLiteral("<absent>")); // manual writes none
            break;
        case Kind::PreSharedKey:
            EXPECT_EQ(dial.properties.preSharedKey, QStringLiteral("psk-0123"));
            EXPECT_FALSE(dial.properties.protocol);
            EXPECT_EQ(TestSupport::readSecret(QStringLiteral("App_Psk")), QStringLiteral("psk-0123"));
            break;
        case Kind::Country:
            EXPECT_EQ(dial.properties.country->country, QStringLiteral("de"));
            EXPECT_FALSE(UserDefaults::standard().boolValue(QStringLiteral("App_IsDialedWithFailOver")));
            break;
        case Kind::City:
            EXPECT_EQ(dial.properties.city->cityId, 42);
            EXPECT_EQ(dial.properties.city->country, QStringLiteral("de"));
            break;
        case Kind::Channel:
            EXPECT_EQ(dial.properties.channel->channelId, 0);
            break;
        case Kind::Unspecified:
            EXPECT_FALSE(dial.properties.country);
            EXPECT_FALSE(dial.properties.city);
            break;
        }
    }
}

// The name shown while dialling comes from the catalogue (a country) or from the user (a host):
// markup in it naming a local file (a named pipe that sees any reader) is shown as written.
TEST_F(ConnectingScreenTest, TheChoicesNameIsShownAsWrittenAndOpensNothing) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString markup = "<img src=\"" + pipe.path() + "\"><b>Chad</b>";
    struct Case {
        const char* what;
        QString type;
    } cases[] = {{"a country of the catalogue", "Country"}, {"a host the user typed", "Manual Connect"}};
    GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), false}});
    ObjectStoreStack catalogue; // in the test's own home
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simulator->dials.clear();
        ConnectionClass choice;
        choice.selectedServerType = c.type;
        if (c.type == QStringLiteral("Country")) {
            choice.selectedCountry = catalogue.managedObjectContext()->insertNewObject<Countries>();
            choice.selectedCountry->set_country_name(GatedText::name(markup));
        } else {
            choice.serverAddress = markup;
        }
        AppManager::shared().connectionObject = choice;
        appear();
        host.grab();
        EXPECT_EQ(screen->lblCountryName()->text(), markup);
        EXPECT_EQ(pipe.readerOpens(), 0);
    }
}

// Without credentials the user is told which part is missing: the smart-connect dial ends in the
// sheet after its 3.0 s, the key route at once.
TEST_F(ConnectingScreenTest, MissingCredentialsDialEmptyAndCancelLaterOrShowTheSheet) {
    struct Case {
        const char* what;
        bool password;
        bool username;
        QString message;
    };
    const Case cases[] = {
        {"no password", false, true, ConnectingViewController::kNoPasswordMessage},
        {"no user name", true, false, ConnectingViewController::kNoUserNameMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.password) {
            ASSERT_TRUE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"),
                                                 *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1"))));
        } else {
            ASSERT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        }
        if (c.username) {
            UserDefaults::standard().set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
        } else {
            UserDefaults::standard().remove(QStringLiteral("sVPNUserName"));
        }
        window.alerts.clear();
        phases.clear();
        const int cancelledBefore = analytics.cancelled;
        // A smart-connect dial goes on with empty credentials, never an earlier dial's.
        sdk->setTunnelCredential(
            TunnelCredential::initWithUsername(QStringLiteral("old"), QStringLiteral("old-pw")));
        AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Smart Connect");
        appear();
        EXPECT_EQ(simulator->dials.back().credential.username, QString());
        EXPECT_EQ(simulator->dials.back().credential.password, QString());
        clock.advance(2999);
        EXPECT_TRUE(phases.empty());
        EXPECT_TRUE(window.alerts.empty());
        clock.advance(1);
        EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
        ASSERT_EQ(window.alerts.size(), 1u);
        EXPECT_EQ(window.alerts.back().title, QStringLiteral("Error"));
        EXPECT_EQ(window.alerts.back().message, c.message);
        EXPECT_EQ(window.alerts.back().options.value(QStringLiteral("secondary_button")), false);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return analytics.cancelled == cancelledBefore + 1; }));
        simulator->dials.clear();
    }
    ASSERT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
    UserDefaults::standard().set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
    window.alerts.clear();

    // The key route shows its sheet and cancels on the next turn, without a request.
    phases.clear();
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Purpose");
    host.hide();
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window.alerts.size() == 1; }));
    EXPECT_EQ(window.alerts.back().message, ConnectingViewController::kContactSupportMessage);
    EXPECT_EQ(window.alerts.back().options.value(QStringLiteral("secondary_button")), false);
    EXPECT_EQ(keyRequests, 0);
    clock.advance(0);
    EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
}

// A dial that cannot start for want of usable credentials ends its attempt as the key route does:
// the "Error" sheet, then the idle phase (which unlocks the side menu) on the next turn, and no dial.
// A sign-out refusal (327) of the key request signs the account out before the route falls back to
// the dial by parameters of a country, city or channel choice, which then finds no credentials.
TEST_F(ConnectingScreenTest, ADialThatCannotStartEndsTheAttemptWithTheSheet) {
    struct Case {
        const char* what;
        const char* type;
        bool usePsk;
        // What the key route does; none: the route is not taken.
        std::function<void(ConnectingViewController&)> keyRoute;
    };
    // What the program's sign-out leaves for the screen: the session over, the credentials gone.
    const auto refusedWithSignOut = [](ConnectingViewController& s) {
        AccountSession::end();
        CredentialStore::remove(QStringLiteral("sVPNPassword"));
        UserDefaults::standard().remove(QStringLiteral("sVPNUserName"));
        UserDefaults::standard().remove(QStringLiteral("isSavedPwdEnc"));
        s.pskFailed();
    };
    // The key arrives, but the password went meanwhile.
    const auto keyWithoutPassword = [](ConnectingViewController& s) {
        CredentialStore::remove(QStringLiteral("sVPNPassword"));
        s.connectWithPSK(QStringLiteral("psk-0123"));
    };
    const Case cases[] = {
        {"a country refused with 327", "Country", true, refusedWithSignOut},
        {"a city refused with 327", "City", true, refusedWithSignOut},
        {"a channel refused with 327", "Channel", true, refusedWithSignOut},
        {"a country by parameters whose password does not decipher", "Country", false, {}},
        {"a key dial whose password went", "Purpose", true, keyWithoutPassword},
    };
    UserDefaults::standard().set(QStringLiteral("selected_country_slug"), QStringLiteral("de"));
    UserDefaults::standard().set(QStringLiteral("selected_city_id"), 42);
    UserDefaults::standard().set(QStringLiteral("selected_channel_id"), 3);
    const auto restoreType =
        qScopeGuard([] { UserDefaults::standard().remove(QStringLiteral("selected_server_type")); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
        defaults.set(QStringLiteral("isSavedPwdEnc"), true);
        ASSERT_TRUE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"),
                                             c.keyRoute
                                                 ? *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1"))
                                                 : QStringLiteral("c2VjcmV0")));
        defaults.set(QStringLiteral("selected_server_type"), QString::fromLatin1(c.type));
        GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), c.usePsk}});
        screen->setKeyRoute([&c](ConnectingViewController& s) { c.keyRoute(s); });
        AppManager::shared().connectionObject = ConnectionClass{};
        AppManager::shared().connectionObject.selectedServerType = QString::fromLatin1(c.type);
        window.alerts.clear();
        phases.clear();
        simulator->dials.clear();

        host.hide();
        host.show();
        if (!TestSupport::waitUntil([&] { return !window.alerts.empty(); })) {
            ADD_FAILURE() << "no sheet";
            screen->cancelConnecting();
            continue;
        }
        EXPECT_EQ(window.alerts.back().title, QStringLiteral("Error"));
        EXPECT_EQ(window.alerts.back().message, ConnectingViewController::kContactSupportMessage);
        EXPECT_EQ(window.alerts.back().options.value(QStringLiteral("secondary_button")), false);
        EXPECT_TRUE(phases.empty()) << "the sheet comes before the idle phase";
        clock.advance(0);
        EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
        EXPECT_TRUE(screen->alreadyCanceled());
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_TRUE(simulator->dials.empty());
        EXPECT_EQ(window.alerts.size(), 1u);
    }
}

TEST_F(ConnectingScreenTest, RefusedDialsShowTheErrorSheetAndCancelOnce) {
    for (const int code : {5039, 5041, 5043}) {
        SCOPED_TRACE(code);
        TunnelScript script = mainThreadScript();
        script.dialOutcome = TunnelScript::DialOutcome::Refuse;
        script.errorCode = code;
        script.errorMessage = QStringLiteral("Refused %1").arg(code);
        simulator->setScript(script);
        window.alerts.clear();
        analytics.unableToConnect.clear();
        phases.clear();
        const int cancelsBefore = simulator->cancels;
        const int cancelledBefore = analytics.cancelled;
        AppManager::shared().connectionObject = ConnectionClass{};
        AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Manual Connect");
        AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
        appear();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.alerts.empty(); }));
        EXPECT_EQ(window.alerts.back().title, QStringLiteral("Error"));
        EXPECT_EQ(window.alerts.back().message, script.errorMessage);
        // The cancel comes two turns after the sheet.
        EXPECT_TRUE(phases.empty());
        EXPECT_EQ(analytics.unableToConnect, std::vector<QString>{QStringLiteral("Refused %1 %1").arg(code)});
        clock.advance(0);
        EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
        EXPECT_EQ(simulator->cancels, cancelsBefore + 1);
        EXPECT_TRUE(screen->alreadyCanceled());
        // The SDK's disconnect report of the cancel ends the attempt as cancelled.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return analytics.cancelled == cancelledBefore + 1; }));
    }
}

// The SDK's error text reaches the log bounded as any message from outside: a megabyte of it
// leaves a debug line of at most the 4,096 characters a message keeps.
TEST_F(ConnectingScreenTest, TheSdksErrorTextIsLoggedBounded) {
    const QString prefix = QStringLiteral("[city] unable to connect -");
    TunnelScript script = mainThreadScript();
    script.dialOutcome = TunnelScript::DialOutcome::Refuse;
    script.errorCode = 5041;
    script.errorMessage = QString(1 << 20, u'e');
    simulator->setScript(script);
    GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), false}});
    UserDefaults::standard().set(QStringLiteral("selected_country_slug"), QStringLiteral("de"));
    AppManager::shared().connectionObject = ConnectionClass{};
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Country");
    const LogCapture log;
    appear();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !log.messages(prefix).isEmpty(); }));
    const QStringList lines = log.messages(prefix);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(), prefix + u' ' + QString(4096, u'e'));
    // The attempt ends as a refused one does.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.alerts.empty(); }));
    clock.advance(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return analytics.cancelled == 1; }));
}

TEST_F(ConnectingScreenTest, ASecondCancelOfTheSameAttemptSendsNoSecondEvent) {
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Manual Connect");
    AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
    appear();
    // The cancel button through assistive technology, then the flow's own late cancel.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(screen->buttonCancel());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Cancel"));
    screen->buttonCancel()->click();
    screen->cancelConnecting();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return analytics.cancelled == 1; }));
    // A sentinel after the cancel's disconnect report: a new dial of a new attempt.
    appear(2);
    EXPECT_EQ(simulator->cancels, 1);
    EXPECT_EQ(analytics.cancelled, 1);
    EXPECT_EQ(phases, (std::vector<ConnectionPhase>{ConnectionPhase::Idle, ConnectionPhase::Idle}));
}

// The user cancels while the attempt's credential read is still unanswered (answered on a later
// turn, from this run's memory, or later still when the keyring must answer): the late answer
// belongs to a cancelled attempt and starts nothing, whichever read the route made (the screen's
// own, or the dialer's for the dial by parameters).
// A cancel, or a sign-out, before the credential store answers ends the attempt at once: the idle
// phase, no sheet, and the answer (which the store never gives to a signed-out account) dials
// nothing.
TEST_F(ConnectingScreenTest, ACancelOrASignOutBeforeTheCredentialsAreReadEndsTheAttemptQuietly) {
    const struct {
        const char* what;
        std::function<void()> interrupt;
    } interruptions[] = {
        {"the Cancel key",
         [this] {
             screen->buttonCancel()->setFocus();
             QTest::keyClick(screen->buttonCancel(), Qt::Key_Space);
         }},
        {"a sign-out",
         [] {
             AccountSession::end();
             NotificationCenter::defaultCenter().post(QStringLiteral("USER_LOGOUT"));
         }},
    };
    struct Case {
        const char* what;
        const char* type;
        bool usePsk;
    };
    const Case cases[] = {
        {"smart connect", "Smart Connect", true},
        {"manual", "Manual Connect", true},
        {"through the key", "Purpose", true},
        {"by parameters", "Country", false},
    };
    UserDefaults::standard().set(QStringLiteral("selected_country_slug"), QStringLiteral("de"));
    for (const auto& interruption : interruptions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + interruption.what);
            GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), c.usePsk}});
            AppManager::shared().connectionObject = ConnectionClass{};
            AppManager::shared().connectionObject.selectedServerType = QString::fromLatin1(c.type);
            AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
            phases.clear();
            simulator->dials.clear();
            keyRequests = 0;
            const QString sessionBefore = MixpanelManager::shared().sessionState().sessionID;
            host.hide();
            host.show();
            // The screen starts its attempt on the next turn; the interruption comes on the turn after,
            // before the credential store's answer.
            bool cancelled = false;
            QTimer::singleShot(0, screen, [&] {
                ASSERT_NE(MixpanelManager::shared().sessionState().sessionID, sessionBefore)
                    << "the attempt has not begun";
                EXPECT_TRUE(simulator->dials.empty());
                interruption.interrupt();
                cancelled = true;
            });
            ASSERT_TRUE(TestSupport::waitUntil([&] { return cancelled; }));
            EXPECT_TRUE(screen->alreadyCanceled());
            ASSERT_FALSE(phases.empty());
            EXPECT_EQ(phases.front(), ConnectionPhase::Idle);
            // Sentinels: a read made now is answered after the attempt's, then whatever that answer
            // started has had its turns.
            ASSERT_TRUE(TestSupport::readSecret(QStringLiteral("sVPNPassword")).has_value());
            for (int turn = 0; turn < 3; ++turn) {
                ASSERT_TRUE(TestSupport::processQueuedWork());
            }
            EXPECT_TRUE(simulator->dials.empty());
            EXPECT_EQ(keyRequests, 0);
            EXPECT_TRUE(window.alerts.empty());
            EXPECT_EQ(std::count(phases.begin(), phases.end(), ConnectionPhase::Idle),
                      static_cast<std::ptrdiff_t>(phases.size()))
                << "only the cancel's idle phase";
        }
}

// Each late step of an attempt checks the session itself, whatever ran before it: called after a
// sign-out, the key reply's handler stores none of the reply's credentials, and the credential
// store's answer lets nothing dial.
TEST_F(ConnectingScreenTest, EachLateStepChecksTheSessionOnItsOwn) {
    GlobalConfigEntity().parse({{QStringLiteral("bUsePskMechanism"), true}});
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Purpose");
    replyKey.reset(); // the attempt waits for its key
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return keyRequests == 1; }));
    AccountSession::end();

    screen->pskSucceeded({{QStringLiteral("vpnUsername"), QStringLiteral("other-vpn")},
                          {QStringLiteral("vpnPassword"), QStringLiteral("other-password")},
                          {QStringLiteral("psk"), QStringLiteral("psk-9")}});
    EXPECT_EQ(text("sVPNUserName"), QStringLiteral("demo-vpn"));
    EXPECT_FALSE(screen->alreadyCanceled()) << "the key reply's handler ended the attempt itself";

    EXPECT_FALSE(screen->takesKeyringAnswer(screen->attemptNumber()));
    clock.advance(0);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(TestSupport::processQueuedWork());
    }
    EXPECT_TRUE(simulator->dials.empty());
    EXPECT_TRUE(screen->alreadyCanceled());
}

TEST_F(ConnectingScreenTest, TheWhiteContainersAreRoundedToAFifthOfTheirHeight) {
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Manual Connect");
    AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
    appear();
    for (const char* name : {"actionButtonContainer", "cancelButtonContainer"}) {
        ContainerLooks::expectRoundedToAFifthOfItsHeight(
            screen->view()->findChild<QWidget*>(QString::fromLatin1(name)), Qt::white);
    }
    // The raised one casts the shadow.
    ContainerLooks::expectLightGreyShadowLeftAndDown(
        screen->view()->findChild<QWidget*>(QStringLiteral("actionButtonContainer")));
    // The cancel button is rounded to half the height it has.
    ContainerLooks::expectRoundedToHalfItsHeight(screen->buttonCancel());
    screen->buttonCancel()->resize(180, 48);
    ContainerLooks::expectRoundedToHalfItsHeight(screen->buttonCancel());
}

// The animation of the connecting screen takes no clicks: the keyboard passes it by, and assistive
// technology finds an animation, not a button that does nothing.
TEST_F(ConnectingScreenTest, TheAnimationIsNoStopAndNoButtonTheCancelButtonIsTheStop) {
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Manual Connect");
    AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
    appear();
    host.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&host));
    screen->buttonCancel()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    for (const FocusMarks::Stop& stop : FocusMarks::tabRound()) {
        stops.append(stop.control);
    }
    EXPECT_EQ(stops, QList<QWidget*>{screen->buttonCancel()});

    QAccessibleInterface* animation = QAccessible::queryAccessibleInterface(screen->buttonConnectingView());
    ASSERT_TRUE(animation);
    EXPECT_NE(animation->role(), QAccessible::Button);
    EXPECT_FALSE(AccessibleActions::perform(animation, AccessibleActions::press()));
}

TEST_F(ConnectingScreenTest, FailoverHostsAreDialledOnlyDuringAnAttemptOnScreen) {
    const QVariantMap failover{{QStringLiteral("failoverServer"), QStringLiteral("fo1.example.net")}};
    // Not on screen: ignored.
    NotificationCenter::defaultCenter().post(QStringLiteral("Connecting_Failover"), {}, failover);
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Manual Connect");
    AppManager::shared().connectionObject.serverAddress = QStringLiteral("vpn.example.net");
    appear();
    ASSERT_EQ(simulator->dials.size(), 1u);

    // Without a text host: nothing.
    NotificationCenter::defaultCenter().post(QStringLiteral("Connecting_Failover"), {},
                                             {{QStringLiteral("failoverServer"), 7}});
    NotificationCenter::defaultCenter().post(QStringLiteral("Connecting_Failover"), {}, failover);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return simulator->dials.size() == 2; }));
    EXPECT_EQ(simulator->dials.back().properties.dedicatedHostName, QStringLiteral("fo1.example.net"));
    EXPECT_EQ(simulator->dials.back().credential.password, QStringLiteral("Vpn-Pass 1"));
    EXPECT_EQ(text("App_ServerAddress"), QStringLiteral("fo1.example.net"));
    EXPECT_EQ(text("App_ConnectionMethod"), QStringLiteral("Manual")); // the failover writes none
    EXPECT_TRUE(AppManager::shared().sessionDials().isConnectedWithFailover);

    // After a cancel: ignored.
    screen->cancelConnecting();
    NotificationCenter::defaultCenter().post(QStringLiteral("Connecting_Failover"), {}, failover);
    EXPECT_EQ(simulator->dials.size(), 2u);
}

// The connection manager wired to the screen's SDK and clock, with the main window's switch: the
// connecting phase shows the screen unless it is shown already, the idle phase takes it away.
class ReconnectTest : public ConnectingScreenTest {
protected:
    void SetUp() override {
        ConnectingScreenTest::SetUp();
        AppManager& manager = AppManager::shared();
        manager.setCutOff(&cutOff);
        manager.setTunnelManager(sdk.get());
        manager.setClock(clock);
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) {
            phases.push_back(phase);
            if (phase == ConnectionPhase::Connecting) {
                host.show();
            } else {
                host.hide();
            }
        });
    }
    void TearDown() override {
        AppManager& manager = AppManager::shared();
        manager.setCutOff(nullptr);
        manager.setTunnelManager(nullptr);
        manager.setClock(Clock::system());
        ConnectingScreenTest::TearDown();
    }

    // Connected through the screen's dial, then the reconnect sheet's answer: the tunnel goes down at
    // once and the reconnect is 2.0 s away (dials held from then on).
    void connectThenRestart() {
        AppManager& manager = AppManager::shared();
        manager.connectionObject.selectedServerType = QStringLiteral("Manual Connect");
        manager.connectionObject.serverAddress = QStringLiteral("vpn.example.net");
        simulator->holdDials(false);
        appear();
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return sdk->getCurrentVPNStatus() == TunnelStatus::Connected; }));
        ASSERT_EQ(cutOff.count, 1);
        simulator->holdDials(true);
        manager.restartConnection();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return phases.back() == ConnectionPhase::Idle; }));
    }

    CountingCutOff cutOff;
};

TEST_F(ReconnectTest, AReconnectAfterALossOfInternetIsOneDialWithOneConnectingReport) {
    ASSERT_NO_FATAL_FAILURE(connectThenRestart());
    const QString sessionBefore = MixpanelManager::shared().sessionState().sessionID;
    clock.advance(2000);

    // Sentinels: the screen has appeared for the reconnect, and the SDK reported its dial.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return MixpanelManager::shared().sessionState().sessionID != sessionBefore && cutOff.count >= 2;
    }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(phases.back(), ConnectionPhase::Connecting);
    ASSERT_EQ(simulator->dials.size(), 2u) << "the reconnect is the SDK's dial alone";
    EXPECT_EQ(simulator->dials.back().properties.dedicatedHostName, QStringLiteral("vpn.example.net"));
    EXPECT_EQ(cutOff.count, 2) << "one connecting report for the reconnect";
    EXPECT_EQ(sdk->getCurrentVPNStatus(), TunnelStatus::Connecting);
    EXPECT_EQ(screen->lblCountryName()->text(), QStringLiteral("vpn.example.net"));

    // The mark was taken: the next appearance (a choice of the user's) dials again.
    appear(3);
    // The SDK's connecting report follows its dial on a later turn of the event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cutOff.count >= 3; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(cutOff.count, 3);
}

// The user chooses where to connect while the reconnect waits for its delay, and that choice's
// dial reaches the SDK only after the delay (its key reply, or the keyring, answers late): that dial
// is the only one, and the reconnect gives way to it.
TEST_F(ReconnectTest, AChoiceMadeWhileAReconnectWaitsIsTheOnlyDial) {
    ASSERT_NO_FATAL_FAILURE(connectThenRestart());

    // Meanwhile the user picks a purpose: its key request is on its way when the delay is over.
    ConnectingViewController* waiting = nullptr;
    screen->setKeyRoute([&](ConnectingViewController& s) {
        ++keyRequests;
        waiting = &s;
    });
    AppManager::shared().connectionObject = ConnectionClass{};
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Purpose");
    switchMainScreen(ConnectionPhase::Connecting);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return waiting != nullptr; }));
    clock.advance(2000);
    ASSERT_TRUE(TestSupport::processQueuedWork());

    // The key arrives: the choice dials. Sentinels: that dial reached the SDK, the SDK reported it,
    // and every queued report has run.
    waiting->connectWithPSK(QStringLiteral("psk-late"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !simulator->dials.empty() &&
               simulator->dials.back().properties.preSharedKey == QStringLiteral("psk-late");
    }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cutOff.count >= 2; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(simulator->dials.size(), 2u) << "one dial for the choice, none for the reconnect";
    EXPECT_EQ(keyRequests, 1);
    EXPECT_EQ(cutOff.count, 2);
    EXPECT_EQ(phases.back(), ConnectionPhase::Connecting);
    EXPECT_EQ(sdk->getCurrentVPNStatus(), TunnelStatus::Connecting);
}

} // namespace
