// The connecting screen's pre-shared-key route against devserver: the request on the wire, the key
// dial with the reply's key and credentials, the refusals with their sheet (327 also logs out), and
// the request's own time-out when the access-token gate never lets it through.
#include "CredentialStoreWaits.h"
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "KeyringItems.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "api/AccessTokenState.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"
#include "api/PasswordCipher.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/connection/ConnectingViewController.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

class RecordingSimulator : public TunnelSimulator {
public:
    void dial(quint64 dialId, const TunnelProperties& properties,
              const TunnelCredential& credential) override {
        dials.push_back({properties, credential});
        TunnelSimulator::dial(dialId, properties, credential);
    }
    std::vector<std::pair<TunnelProperties, TunnelCredential>> dials;
};

class FakeWindow : public MainWindowInterface {
public:
    bool hasWindow() const override { return true; }
    void showWindow() override {}
    using MainWindowInterface::showCustomAlert;
    void showCustomAlert(const QString&, const OutsideText& message, const QVariantMap&,
                         SheetCompletion) override {
        messages.push_back(message.rawString());
    }
    void showUpdateAlert(const QString&, const OutsideText&, const QVariantMap&, SheetCompletion) override {}
    void showRatingAlert(const QString&, const QString&, const QVariantMap&, SheetCompletion) override {}
    void showReconnectAlert(SheetCompletion) override {}
    void showMainContent() override {}
    std::vector<QString> messages;
};

struct Catalogue {
    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    // The program's sign-out (the delegate is one per process).
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<ObjectStoreStack> stack;
    std::shared_ptr<Countries> chad;
};

Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

class KeyRouteWireTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Catalogue& c = catalogue();
        qputenv("XDG_CONFIG_HOME", c.configHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", c.dataHome.path().toUtf8());
        c.delegate = std::make_unique<AppDelegate>();
        c.stack = std::make_unique<ObjectStoreStack>();
        ObjectStoreStack::setApplication(c.stack.get());
        c.chad = c.stack->managedObjectContext()->insertNewObject<Countries>();
        c.chad->set_country_id(7);
        c.chad->set_country_name(GatedText::name(QStringLiteral("Chad")));
        c.chad->set_slug(GatedText::identifier(QStringLiteral("td")));
    }
    static void TearDownTestSuite() { catalogue().delegate.reset(); }

    void SetUp() override {
        ASSERT_TRUE(devserver.start());
        EndpointRegistry::resetToDefaults();
        EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true));
        EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false));
        EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
        AccessTokenState::shared().qrt_tokenType = QStringLiteral("Bearer");
        AccessTokenState::shared().qrt_accessToken = QStringLiteral("test-access-token");

        auto engine = std::make_unique<RecordingSimulator>();
        simulator = engine.get();
        TunnelScript script;
        script.trafficFromWorkerThread = false;
        simulator->setScript(script);
        simulator->holdDials(true); // every dial stays in progress
        sdk = std::make_unique<TunnelManager>(QStringLiteral("test-secret"), std::move(engine));
        AppManager::shared().setTunnelManager(sdk.get());
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.push_back(phase); });

        ASSERT_NO_FATAL_FAILURE(storeTheAccountsChoice());

        screen = new ConnectingViewController(clock);
        screen->setSdkProvider([this] { return sdk.get(); });
        screen->setWindowProvider([this] { return &window; });
        screen->setTokenGate([this](std::function<void()> send) {
            if (gateOpen) {
                send();
            }
        });
        host.setCentralWidget(screen->view());
    }

    // The signed-in account's VPN credentials and its purpose choice of Chad.
    void storeTheAccountsChoice() {
        UserDefaults& defaults = UserDefaults::standard();
        // The account the password is stored for: a read for any other finds nothing.
        defaults.set(QStringLiteral("iClientId"), qint64(4242));
        defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("old-user"));
        defaults.set(QStringLiteral("isSavedPwdEnc"), true);
        defaults.set(QStringLiteral("selected_server_type"), QStringLiteral("Purpose"));
        ASSERT_TRUE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"),
                                             *PasswordCipher::encrypt(QStringLiteral("old-password"))));
        ConnectionClass choice;
        choice.selectedServerType = QStringLiteral("Purpose");
        choice.selectedCountry = catalogue().chad;
        AppManager::shared().connectionObject = choice;
    }

    void TearDown() override {
        MainScreenSwitch::setHandler({});
        AppManager::shared().setTunnelManager(nullptr);
        delete screen;
        for (const char* key : {"sVPNUserName", "isSavedPwdEnc", "selected_server_type", "App_ServerAddress",
                                "App_ConnectionMethod"}) {
            UserDefaults::standard().remove(QString::fromLatin1(key));
        }
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("App_Psk")));
        UserDefaults::standard().remove(QStringLiteral("iClientId"));
        TestSupport::resetEndpointsWhenIdle();
        AccessTokenState::shared().qrt_accessToken.clear();
    }

    QList<QJsonObject> keyRequests() const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path").toString() == QLatin1String("/api/applications/generate-psk")) {
                found << entry;
            }
        }
        return found;
    }

    DevServerProcess devserver;
    ManualClock clock;
    RecordingSimulator* simulator = nullptr;
    std::unique_ptr<TunnelManager> sdk;
    FakeWindow window;
    QMainWindow host;
    ConnectingViewController* screen = nullptr;
    std::vector<ConnectionPhase> phases;
    bool gateOpen = true;
};

TEST_F(KeyRouteWireTest, AGrantedKeyIsDialledWithTheReplysCredentials) {
    LogCapture log;
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !simulator->dials.empty(); }));
    const auto& [properties, credential] = simulator->dials.front();
    EXPECT_EQ(properties.kind, TunnelProperties::Kind::PreSharedKey);
    EXPECT_EQ(properties.preSharedKey.size(), 32);
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("App_Psk")), properties.preSharedKey);
    EXPECT_EQ(credential.username, QStringLiteral("tarvo-demo"));
    EXPECT_FALSE(credential.password.isEmpty());
    EXPECT_NE(credential.password, QStringLiteral("old-password"));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("sVPNUserName")), QStringLiteral("tarvo-demo"));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("App_ConnectionMethod")), QStringLiteral("PSK"));

    // On the wire: one signed request with the header set and the chosen country.
    const QList<QJsonObject> requests = keyRequests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = requests.front().value("body").toObject();
    EXPECT_EQ(body.value("iCountryId").toInteger(), 7);
    EXPECT_EQ(body.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_FALSE(body.value("sSignature").toString().isEmpty());
    EXPECT_FALSE(body.value("sPE").toString().isEmpty());
    bool authorized = false;
    for (const QJsonValue& header : requests.front().value("headers").toArray()) {
        authorized |= header.toArray().at(0).toString().compare("Authorization", Qt::CaseInsensitive) == 0;
    }
    EXPECT_TRUE(authorized);
    // The key and the password travel in the reply and stay in the credential store: no debug line
    // of the whole route holds them, nor the defaults file.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    QFile defaultsFile(UserDefaults::standardFilePath());
    ASSERT_TRUE(defaultsFile.open(QIODevice::ReadOnly));
    const QByteArray defaults = defaultsFile.readAll();
    for (const QString& secret : {properties.preSharedKey, credential.password}) {
        EXPECT_FALSE(log.text().contains(secret));
        EXPECT_FALSE(defaults.contains(secret.toUtf8()));
    }
}

// A 327 rejects the account: the application signs it out as the notice is posted (as its delegate
// does), and the refusal still ends the attempt with its sheet, a sign-out the user did not make.
TEST_F(KeyRouteWireTest, RefusalsShowTheSheetAndEndTheAttempt) {
    for (const int refusal : {324, 325, 326, 327}) {
        SCOPED_TRACE(refusal);
        ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"pskCode", refusal}}}}));
        window.messages.clear();
        phases.clear();
        UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4242));
        std::vector<QString> events;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("Logout_View_Controller_Notification"), [&](const Notification&) {
                events.push_back("logout");
                catalogue().delegate->logoutUserFromApplication();
            });
        host.hide();
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.messages.empty(); }));
        EXPECT_EQ(window.messages.front(), ConnectingViewController::kTryAgainMessage);
        EXPECT_EQ(events.size(), refusal == 327 ? 1u : 0u);
        clock.advance(0);
        EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
        EXPECT_TRUE(simulator->dials.empty());
    }

    // After the 327 the refusal's mark is gone: the next attempt, whose key reply is on its way, ends
    // at once at the user's own sign-out.
    ASSERT_TRUE(devserver.control(
        {{"account", QJsonObject{{"pskCode", 0}}}, {"primary", QJsonObject{{"delayMs", 1500}}}}));
    const auto restoreDelay = qScopeGuard([&] {
        EXPECT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 0}}}}));
    });
    window.messages.clear();
    phases.clear();
    // The account of the next attempt signs in with the same choice.
    UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4242));
    ASSERT_NO_FATAL_FAILURE(storeTheAccountsChoice());
    const qsizetype requestsBefore = keyRequests().size();
    host.hide();
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return keyRequests().size() == requestsBefore + 1; }));
    catalogue().delegate->logoutUserFromApplication();
    clock.advance(0);
    EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
    ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_TRUE(simulator->dials.empty());
}

TEST_F(KeyRouteWireTest, AGateThatNeverOpensTimesOutAfterThirtySeconds) {
    gateOpen = false;
    host.show();
    // The request's time-out is the one piece of work waiting on the clock.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(29'999);
    EXPECT_TRUE(window.messages.empty());
    clock.advance(1);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages.front(), ConnectingViewController::kTryAgainMessage);
    clock.advance(0);
    EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Idle});
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(keyRequests().isEmpty());
}

TEST_F(KeyRouteWireTest, OnlyIntegerReplyCodesAreRead) {
    // Codes that a loose reading would take for 0 (granted) or 324 (refused); each is no integer
    // code of the table, so neither answer runs and the screen keeps waiting.
    struct Case {
        const char* what;
        QJsonValue code;
    } cases[] = {
        {"the text 0", "0"},
        {"two to the 32nd", 4294967296.0},
        {"two to the 32nd plus 324", 4294967620.0},
        {"a fraction", 0.5},
    };
    for (const Case& c : cases) {
        const QJsonObject reply{
            {"header", QJsonObject{{"code", c.code}, {"message", "no"}}},
            {"body", QJsonObject{{"vpnUsername", "u"}, {"vpnPassword", "p"}, {"psk", "0123456789abcdef"}}}};
        ASSERT_TRUE(devserver.control(
            {{"primary",
              QJsonObject{{"body", QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))},
                          {"contentType", "application/json"}}}}))
            << c.what;
        MixpanelManager::shared().timeTakenToFindFastestServerEnd = QDateTime();
        host.hide();
        host.show();
        // The reply has been read once its end time is set.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return MixpanelManager::shared().timeTakenToFindFastestServerEnd.isValid();
        })) << c.what;
        ASSERT_TRUE(TestSupport::processQueuedWork());
        clock.advance(0);
        EXPECT_TRUE(simulator->dials.empty()) << c.what;
        EXPECT_TRUE(window.messages.empty()) << c.what;
        EXPECT_TRUE(phases.empty()) << c.what;
    }
}

TEST_F(KeyRouteWireTest, AGateThatOpensAfterTheScreenIsGoneSendsNothing) {
    std::function<void()> held;
    screen->setTokenGate([&held](std::function<void()> send) { held = std::move(send); });
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bool(held); }));
    LogCapture log;
    delete screen;
    screen = nullptr;
    held();
    EXPECT_EQ(log.messages(QStringLiteral("the pre-shared-key request is gone")).size(), 1);
    ASSERT_TRUE(TestSupport::processQueuedWork());
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(keyRequests().isEmpty());
    EXPECT_TRUE(simulator->dials.empty());
}

TEST_F(KeyRouteWireTest, AReplyThatArrivesAfterTheScreenIsGoneIsDropped) {
    // The reply is held back long enough for the screen to go while it is on its way.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 1000}}}}));
    LogCapture log;
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return keyRequests().size() == 1; }));
    delete screen;
    screen = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !log.messages(QStringLiteral("pre-shared-key reply after its request was gone")).isEmpty();
    }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_TRUE(simulator->dials.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(TestSupport::readSecret(QStringLiteral("App_Psk")).has_value());
}

// The user cancels while the key reply is on its way and signs out before it comes: the reply was
// for the signed-out account and stores nothing, whether the run is then signed out or another
// account has signed in (whose credentials stay as they are); a sign-out refusal (327) that comes
// that late signs nobody out.
TEST_F(KeyRouteWireTest, AKeyReplyAfterACancelAndASignOutStoresNothing) {
    struct Case {
        const char* what;
        bool anotherAccount;
        int replyCode;
    };
    const Case cases[] = {{"signed out", false, 0},
                          {"another account signed in", true, 0},
                          {"another account signed in, then a 327", true, 327}};
    int logoutPosts = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer,
                                                    QStringLiteral("Logout_View_Controller_Notification"),
                                                    [&logoutPosts](const Notification&) { ++logoutPosts; });
    const QString passwordItem = QStringLiteral("sVPNPassword");
    const QString keyItem = QStringLiteral("App_Psk");
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 1500}}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"pskCode", c.replyCode}}}}));
        logoutPosts = 0;
        defaults.set(QStringLiteral("iClientId"), qint64(4242));
        defaults.set(QStringLiteral("isUserLoggedIn"), true);
        defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("old-user"));
        defaults.set(QStringLiteral("isSavedPwdEnc"), true);
        defaults.set(QStringLiteral("selected_server_type"), QStringLiteral("Purpose"));
        ASSERT_TRUE(
            TestSupport::writeSecret(passwordItem, *PasswordCipher::encrypt(QStringLiteral("old-password"))));
        MixpanelManager::shared().timeTakenToFindFastestServerEnd = QDateTime();
        const qsizetype requestsBefore = keyRequests().size();
        host.hide();
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return keyRequests().size() == requestsBefore + 1; }));

        screen->buttonCancel()->click();
        catalogue().delegate->logoutUserFromApplication();
        ASSERT_FALSE(defaults.contains(QStringLiteral("iClientId")));
        if (c.anotherAccount) {
            defaults.set(QStringLiteral("iClientId"), qint64(5151));
            defaults.set(QStringLiteral("isUserLoggedIn"), true);
            defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("second-user"));
            defaults.set(QStringLiteral("isSavedPwdEnc"), true);
            ASSERT_TRUE(TestSupport::writeSecret(passwordItem, QStringLiteral("second-account-password")));
        }
        ASSERT_TRUE(MixpanelManager::shared().timeTakenToFindFastestServerEnd.isNull())
            << "the reply came before the sign-out";

        // The reply has come once no call is in flight (from then on no callback can run); then
        // whatever it could have started has had its turns and the keyring has answered every call
        // made until then. A dropped reply is not even read.
        ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
        EXPECT_TRUE(MixpanelManager::shared().timeTakenToFindFastestServerEnd.isNull());
        ASSERT_TRUE(TestSupport::processQueuedWork());
        ASSERT_TRUE(TestSupport::waitForKeyringAnswers());

        EXPECT_TRUE(simulator->dials.empty());
        EXPECT_EQ(logoutPosts, 0);
        EXPECT_FALSE(sdk->tunnelCredential().has_value());
        EXPECT_FALSE(TestSupport::readSecret(keyItem).has_value());
        EXPECT_EQ(TestSupport::keyringItem(keyItem), std::nullopt);
        if (c.anotherAccount) {
            EXPECT_EQ(defaults.string(QStringLiteral("sVPNUserName")), QStringLiteral("second-user"));
            EXPECT_EQ(TestSupport::readSecret(passwordItem), QStringLiteral("second-account-password"));
            EXPECT_EQ(TestSupport::keyringItem(passwordItem), QStringLiteral("second-account-password"));
        } else {
            EXPECT_FALSE(defaults.contains(QStringLiteral("sVPNUserName")));
            EXPECT_FALSE(defaults.contains(QStringLiteral("isSavedPwdEnc")));
            EXPECT_FALSE(TestSupport::readSecret(passwordItem).has_value());
            EXPECT_EQ(TestSupport::keyringItem(passwordItem), std::nullopt);
        }
        defaults.remove(QStringLiteral("iClientId"));
        defaults.remove(QStringLiteral("isUserLoggedIn"));
    }
}

} // namespace
