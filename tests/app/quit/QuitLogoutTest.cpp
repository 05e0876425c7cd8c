// Quitting, logging out and the login item of the application delegate: the quit table (declined,
// confirmed with and without the disconnect setting while connected, a mandatory update notice,
// no window), the will-terminate steps, the ways of quitting through the main window, the system's
// quit ending the event loop whatever sheet is up; logout against devserver (keys, credential
// store, unregistration on the wire, nothing sent twice or for a text-typed client id, no keyring
// item left by a quit right after it or at the next launch); two accounts on one computer (what may
// stay once the launch, a sign-in, the dials and a sign-out have each stored theirs, and nothing of
// the first account in what the next one stores, is blocked by or sends); and the autostart entry
// with its refusal path and "killLauncher".
#include "../../vpn/QuickTunnelScript.h"
#include "AnalyticsTestSupport.h"
#include "CredentialStoreWaits.h"
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "KeyringItems.h"
#include "LogCapture.h"
#include "ServiceWireSupport.h"
#include "SignInSupport.h"
#include "TestSupport.h"
#include "api/AccessTokenState.h"
#include "api/EndpointRegistry.h"
#include "api/GlobalConfigEntity.h"
#include "api/HttpRequestManager.h"
#include "api/OutsideTextKeys.h"
#include "api/StaticConfigFetch.h"
#include "api/analytics/AnalyticsClient.h"
#include "api/services/CutOffResponseResponse.h"
#include "api/services/SmartConnectServer.h"
#include "api/services/User.h"
#include "app/AppDelegate.h"
#include "app/AppManagerConnectionSource.h"
#include "app/ApplicationTermination.h"
#include "app/LoginItem.h"
#include "app/LoginItemSwitch.h"
#include "app/MainWindowInterface.h"
#include "app/MixpanelConnectionAnalytics.h"
#include "app/ScreenHelpers.h"
#include "app/Storyboard.h"
#include "app/UpdateNotice.h"
#include "app/VersionBookkeeping.h"
#include "app/cutoff/CutOffManager.h"
#include "app/main/StartPagePopupController.h"
#include "app/main/UpdateAlertController.h"
#include "app/shell/ShellScenes.h"
#include "app/shell/TarvoWindowController.h"
#include "app/sync/StartupSync.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/account/RatingAlertController.h"
#include "screens/account/SettingViewController.h"
#include "screens/connection/ConnectDialer.h"
#include "screens/connection/ConnectingViewController.h"
#include "screens/connection/ReconnectAlertController.h"
#include "store/ObjectContext.h"
#include "store/entities/HelpContent.h"
#include "ui/CustomAlertController.h"
#include "ui/SheetPresenter.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QCheckBox>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using TestSupport::waitUntil;

namespace {

struct Program {
    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate;
};

Program& program() {
    static Program instance;
    return instance;
}

class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override {
        Program& p = program();
        qputenv("XDG_CONFIG_HOME", p.configHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", p.dataHome.path().toUtf8());
        registerShellScenes();
        p.delegate = std::make_unique<AppDelegate>(nullptr, p.clock);
        p.delegate->service().loadService(ServiceId::AccessToken);
        p.delegate->service().loadService(ServiceId::Auth);
        AppManager::shared().setUpVPNSDK();
        if (auto* simulator = qobject_cast<TunnelSimulator*>(TunnelManager::sharedInstance()->engine())) {
            simulator->setScript(quickScript());
        }
    }
    void TearDown() override { program().delegate.reset(); }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

AppDelegate& delegate() {
    return *program().delegate;
}

TunnelManager* sdk() {
    return TunnelManager::sharedInstance();
}

bool connectVPN() {
    sdk()->connectWithProperties(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))),
                                 {}, {});
    return waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; });
}

bool isDown() {
    const int status = sdk()->getCurrentVPNStatus();
    return status == TunnelStatus::Idle || status == TunnelStatus::Disconnected;
}

bool disconnectVPN() {
    if (!isDown()) {
        sdk()->disconnectVPN();
    }
    return waitUntil(isDown);
}

// A main window controller whose window, update notice and sheets the test decides.
class FakeWindowController : public MainWindowInterface {
public:
    bool shown = true;
    std::optional<QVariantMap> updateOptions;
    struct Alert {
        QString title;
        QString message;
        QVariantMap options;
        SheetCompletion completion;
    };
    QList<Alert> alerts;

    bool hasWindow() const override { return true; }
    void showWindow() override {}
    bool isWindowShown() const override { return shown; }
    std::optional<QVariantMap> updateAlertOptions() const override { return updateOptions; }
    using MainWindowInterface::showCustomAlert;
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                         SheetCompletion completion) override {
        alerts.append({title, message.rawString(), options, std::move(completion)});
    }
    void showUpdateAlert(const QString&, const OutsideText&, const QVariantMap&, SheetCompletion) override {}
    void showRatingAlert(const QString&, const QString&, const QVariantMap&, SheetCompletion) override {}
    void showReconnectAlert(SheetCompletion) override {}
    void showMainContent() override {}
};

// First: the program has not begun to end yet (the delegate is one per process).
TEST(MainWindowQuitTest, CloseAndCtrlQAskAndADeclinedQuitKeepsTheWindow) {
    UserDefaults::standard().removePersistentDomain();
    auto* controller = new TarvoWindowController();
    controller->windowDidLoad();
    delegate().setTarvoWindowController(controller);
    controller->showWindow();
    ASSERT_TRUE(TestSupport::waitForExposedWindow(controller->window()));
    int quits = 0;
    ApplicationTermination termination(delegate(), [&] { ++quits; });
    auto alertIsUp = [controller] {
        return SheetPresenter::forWindow(controller->window())->attachedSheet() ==
               controller->customAlertWindow();
    };

    controller->window()->close();
    ASSERT_TRUE(waitUntil(alertIsUp));
    EXPECT_EQ(controller->customAlertWindow()->lblTitle->stringValue(), QStringLiteral("Confirmation"));
    controller->customAlertWindow()->btnCancel->click();
    ASSERT_TRUE(waitUntil([&] { return !alertIsUp(); }));
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(quits, 0);

    ASSERT_EQ(controller->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
    controller->quitAction()->trigger();
    ASSERT_TRUE(waitUntil(alertIsUp));
    controller->customAlertWindow()->btnOK->click();
    program().clock.advance(AppDelegate::quitReplyDelayMs);
    EXPECT_EQ(quits, 1);
    // Quitting closes every window: now the window closes without asking.
    EXPECT_TRUE(controller->window()->close());
    EXPECT_FALSE(alertIsUp());
    delegate().setTarvoWindowController(nullptr);
    delete controller;
}

class QuitTest : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        window = new FakeWindowController();
        delegate().setTarvoWindowController(window);
        recordReplies();
    }
    void TearDown() override {
        delegate().setTarvoWindowController(nullptr);
        delete window.data();
        ASSERT_TRUE(disconnectVPN());
    }
    void recordReplies() {
        QObject::connect(&delegate(), &AppDelegate::terminationReply, window.data(),
                         [this](bool terminate) { replies.append(terminate); });
    }

    QPointer<FakeWindowController> window;
    QList<bool> replies;
};

TEST_F(QuitTest, QuitAsksUnlessNobodyCanBeAsked) {
    struct Case {
        const char* name;
        bool hasController;
        bool shown;
        std::optional<QVariantMap> updateOptions;
        AppDelegate::TerminateReply expected;
    };
    const Case cases[] = {
        {"a window on screen", true, true, std::nullopt, AppDelegate::TerminateReply::Later},
        {"an optional update notice", true, true, QVariantMap{{"quit_enable", false}},
         AppDelegate::TerminateReply::Later},
        {"quit_enable as a number", true, true, QVariantMap{{"quit_enable", 1}},
         AppDelegate::TerminateReply::Later},
        {"a mandatory update notice", true, true, QVariantMap{{"quit_enable", true}},
         AppDelegate::TerminateReply::Now},
        {"no window shown", true, false, std::nullopt, AppDelegate::TerminateReply::Now},
        {"no window controller", false, true, std::nullopt, AppDelegate::TerminateReply::Now},
    };
    for (const Case& c : cases) {
        window->alerts.clear();
        window->shown = c.shown;
        window->updateOptions = c.updateOptions;
        delegate().setTarvoWindowController(c.hasController ? window.data() : nullptr);
        EXPECT_EQ(delegate().confirmQuit(), c.expected) << c.name;
        const bool asked = c.expected == AppDelegate::TerminateReply::Later;
        ASSERT_EQ(window->alerts.size(), asked ? 1 : 0) << c.name;
        if (asked) {
            const auto& alert = window->alerts.first();
            EXPECT_EQ(alert.title, QStringLiteral("Confirmation"));
            EXPECT_EQ(alert.message, QStringLiteral("Are you sure you want to quit Tarvo?"));
            EXPECT_EQ(alert.options.value("primary_button"), QVariant(true));
            EXPECT_EQ(alert.options.value("secondary_button"), QVariant(true));
        }
    }
    EXPECT_TRUE(replies.isEmpty());
}

TEST_F(QuitTest, TheAnswerDecidesAndDisconnectsWhenAskedTo) {
    struct Case {
        const char* name;
        int answer;
        QVariant disconnectSetting;
        bool terminates;
        bool disconnects;
    };
    const Case cases[] = {
        {"declined", 0, true, false, false},
        {"confirmed, setting on", 1, true, true, true},
        {"confirmed, setting off", 1, false, true, false},
        {"confirmed, setting absent", 1, QVariant(), true, false},
        {"confirmed, setting as a number", 1, qint64(1), true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(connectVPN()) << c.name;
        UserDefaults::standard().set("setting_disconnect_VPN_check", c.disconnectSetting);
        replies.clear();
        window->alerts.clear();
        ASSERT_EQ(delegate().confirmQuit(), AppDelegate::TerminateReply::Later);
        window->alerts.first().completion(c.answer);
        if (!c.terminates) {
            EXPECT_EQ(replies, QList<bool>{false}) << c.name; // at once
        } else {
            EXPECT_TRUE(replies.isEmpty()) << c.name;
            program().clock.advance(AppDelegate::quitReplyDelayMs - 1);
            EXPECT_TRUE(replies.isEmpty()) << c.name;
            program().clock.advance(1);
            EXPECT_EQ(replies, QList<bool>{true}) << c.name;
        }
        // The disconnect was asked before the reply; the SDK reports it afterwards.
        if (c.disconnects) {
            EXPECT_TRUE(waitUntil(isDown)) << c.name;
        } else {
            EXPECT_EQ(sdk()->getCurrentVPNStatus(), TunnelStatus::Connected) << c.name;
        }
        ASSERT_TRUE(disconnectVPN());
    }
}

TEST_F(QuitTest, TheUsersQuitWaitsForTheAnswerTheSystemsDoesNot) {
    int quits = 0;
    ApplicationTermination termination(delegate(), [&] { ++quits; });
    termination.requestQuit();
    ASSERT_EQ(window->alerts.size(), 1);
    termination.requestQuit(); // one question at a time
    EXPECT_EQ(window->alerts.size(), 1);
    window->alerts.first().completion(0);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(termination.isWaitingForAnswer());

    termination.requestQuit();
    ASSERT_EQ(window->alerts.size(), 2);
    window->alerts.last().completion(1);
    EXPECT_EQ(quits, 0);
    program().clock.advance(AppDelegate::quitReplyDelayMs);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(termination.isTerminating());

    // A signal after that changes nothing; a fresh program's signal ends it without a sheet.
    termination.terminateWithoutAsking();
    EXPECT_EQ(quits, 1);
    int otherQuits = 0;
    ApplicationTermination signalled(delegate(), [&] { ++otherQuits; });
    signalled.terminateWithoutAsking();
    EXPECT_EQ(otherQuits, 1);
    EXPECT_EQ(window->alerts.size(), 2);
}

// The sheets of the real window, made as the program makes them (the reconnect prompt counts down
// on the test's clock).
void registerSheetNibs() {
    Storyboard& nibs = Storyboard::nibs();
    nibs.registerController(QStringLiteral("UpdateAlertController"),
                            [] { return new UpdateAlertController(); });
    nibs.registerController(QStringLiteral("RatingAlertController"),
                            [] { return new RatingAlertController(); });
    nibs.registerController(QStringLiteral("StartPagePopupController"),
                            [] { return new StartPagePopupController(); });
    nibs.registerController(QStringLiteral("ReconnectAlertController"),
                            [] { return new ReconnectAlertController(program().clock); });
}

// SIGTERM, SIGINT and the end of the session end the program in the application's own event loop,
// whatever sheet is up (some refuse to close: an alert with only OK, an update notice without its
// button) and from inside a nested event loop; so does a mandatory update notice's Quit. The
// will-terminate steps run once.
TEST(SystemQuitTest, TheEventLoopEndsWhateverSheetIsUp) {
    registerSheetNibs();
    using Step = std::function<void(TarvoWindowController&, ApplicationTermination&)>;
    struct Case {
        const char* name;
        Step show;
        Step end;
        bool fromNestedLoop = false;
    };
    auto updateNotice = [](QVariantMap options) {
        return [options](TarvoWindowController& controller, ApplicationTermination&) {
            controller.showUpdateAlert(QStringLiteral("Update"),
                                       OutsideText::admit(u"A new version", OutsideText::Kind::Markup),
                                       options, {});
        };
    };
    const QVariantMap mandatory{{"primary_button", true}, {"quit_enable", true}};
    const Step noInternet = [](TarvoWindowController&, ApplicationTermination&) { showNoInternetAlert(); };
    const Step signal = [](TarvoWindowController&, ApplicationTermination& t) { t.terminateWithoutAsking(); };
    const Step quitButton = [](TarvoWindowController& controller, ApplicationTermination&) {
        qobject_cast<UpdateAlertController*>(controller.updateAlertWindow())->btnNoThanks->click();
    };
    const Case cases[] = {
        {"the no-internet alert (OK only)", noInternet, signal},
        {"the quit confirmation", [](TarvoWindowController&, ApplicationTermination& t) { t.requestQuit(); },
         signal},
        {"an alert waiting behind the quit confirmation",
         [](TarvoWindowController&, ApplicationTermination& t) {
             t.requestQuit();
             showNoInternetAlert();
         },
         signal},
        {"an optional update notice", updateNotice({{"primary_button", true}, {"quit_enable", false}}),
         signal},
        {"an update notice without its button", updateNotice({{"primary_button", false}}), signal},
        {"a mandatory update notice", updateNotice(mandatory), signal},
        {"the rating prompt",
         [](TarvoWindowController& controller, ApplicationTermination&) {
             controller.showRatingAlert(QStringLiteral("App Feedback"), QStringLiteral("How happy?"), {}, {});
         },
         signal},
        {"the reconnect prompt",
         [](TarvoWindowController& controller, ApplicationTermination&) {
             controller.showReconnectAlert({});
         },
         signal},
        {"the start page",
         [](TarvoWindowController& controller, ApplicationTermination&) {
             SheetPresenter::forWindow(controller.window())->beginSheet(controller.startPageWindow(), {});
         },
         signal},
        {"the no-internet alert, the signal read in a nested event loop", noInternet, signal, true},
        {"a mandatory update notice's Quit with an alert waiting behind it",
         [&](TarvoWindowController& controller, ApplicationTermination& t) {
             updateNotice(mandatory)(controller, t);
             showNoInternetAlert();
         },
         quitButton},
    };
    constexpr int kStillRunning = 7;
    for (const Case& c : cases) {
        auto* controller = new TarvoWindowController();
        controller->windowDidLoad();
        controller->showWindow();
        ApplicationTermination termination(delegate());
        // As in the program: any other end of the event loop runs the will-terminate steps.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &termination,
                         &ApplicationTermination::terminateWithoutAsking);
        c.show(*controller, termination);
        ASSERT_TRUE(waitUntil([controller] {
            const QDialog* sheet = SheetPresenter::forWindow(controller->window())->attachedSheet();
            return sheet && sheet->isVisible();
        })) << c.name;

        LogCapture log;
        bool nestedLoopReturned = false;
        QTimer::singleShot(0, &termination, [&] {
            if (!c.fromNestedLoop) {
                c.end(*controller, termination);
                return;
            }
            QEventLoop nested;
            QTimer::singleShot(0, &nested, [&] { c.end(*controller, termination); });
            nested.exec();
            nestedLoopReturned = true;
        });
        // Ends the loops only when the program did not.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
        stillRunning.start(TestSupport::patienceMilliseconds);
        EXPECT_EQ(QCoreApplication::exec(), 0) << c.name;
        stillRunning.stop();
        EXPECT_EQ(log.messages(QStringLiteral("terminating")).size(), 1) << c.name;
        EXPECT_EQ(nestedLoopReturned, c.fromNestedLoop) << c.name;

        delegate().setTarvoWindowController(nullptr);
        delete controller;
    }
}

TEST(WillTerminateTest, ExitEventStoreSaveAndFlushBeforeReturning) {
    UserDefaults::standard().removePersistentDomain();
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    AnalyticsTestSupport::allow({QStringLiteral("VPNApp_AppExit")});
    AnalyticsClient* client =
        AnalyticsClient::start(QStringLiteral("test-token"), 60, QStringLiteral("instance"),
                               QUrl(devserver.origin() + QStringLiteral("/analytics/track")));
    ASSERT_TRUE(client);
    ObjectContext* context = delegate().managedObjectContext();
    ASSERT_TRUE(context);
    context->insertNewObject<HelpContent>()->set_contentID(qint16(77));
    ASSERT_TRUE(context->hasChanges());
    MixpanelManager::shared().applicationStartTime = program().clock.now().addSecs(-42);

    delegate().applicationWillTerminate();
    EXPECT_FALSE(context->hasChanges());
    // The exit event left before the delegate returned.
    QStringList events;
    QJsonObject exitProperties;
    for (const QJsonObject& entry : devserver.log()) {
        if (entry.value("path").toString() != QStringLiteral("/analytics/track")) {
            continue;
        }
        const QJsonArray batch = entry.value("body").toObject().value("events").toArray();
        for (const QJsonValue& event : batch) {
            events.append(event.toObject().value("event").toString());
            if (events.last() == QStringLiteral("VPNApp_AppExit")) {
                exitProperties = event.toObject().value("properties").toObject();
            }
        }
    }
    EXPECT_EQ(events, QStringList{QStringLiteral("VPNApp_AppExit")});
    EXPECT_EQ(exitProperties.value("App_TotalSessionLength").toString(), QStringLiteral("42.0"));
    EXPECT_EQ(exitProperties.value("App_IsConnectionMadeInThisSession").toString(), QStringLiteral("false"));
    EXPECT_EQ(client->queuedEvents(), 0);
}

// ---- logout ----

const QStringList kLogoutKeys{"selected_country_id",
                              "selected_country_name",
                              "selected_country_flag",
                              "App_SelectedCountry",
                              "App_SelectedCountrySlug",
                              "sEmail",
                              "sUserName",
                              "sFirstName",
                              "sLastName",
                              "sDeviceId",
                              "iClientId",
                              "iIsPremium",
                              "sExpiry",
                              "sPlan",
                              "sVPNPassword",
                              "App_Psk",
                              "isSavedPwdEnc",
                              "sVPNUserName",
                              "sSKU",
                              "sGUID",
                              "favoriteLocationCountryIDsArray",
                              "favoriteLocationCityIDsArray",
                              "favoriteStreamingChannelIDsArray",
                              "favoriteStreamingCountryIDsArray",
                              "favoriteUnblockingCountryIDsArray",
                              "favoriteTorrentCountryIDsArray",
                              "CutOffManager.userMemberArea"};

// What the written list left to the next account: the account record's own keys, the city of the
// choice and the cut-off announcement.
const QStringList kWidenedKeys{"sUuid",
                               "iIsLifetimeUser",
                               "iIsNewlyCreated",
                               "selected_city_id",
                               "selected_city_name",
                               "App_SelectedCity",
                               "CutOffManager.preCutOffDateTime",
                               "CutOffManager.postCutOffDateTime",
                               "CutOffManager.connectionCountLimit",
                               "CutOffManager.connectionCount"};

class LogoutTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(devserver.start({"--demo-account", dir.path() + "/demo.json", "--require-token"}));
        ServiceWireSupport::useDevServer(devserver);
        AccessTokenState::shared().qrt_accessToken.clear();
        AccessTokenState::shared().qrt_createdAt.reset();
        UserDefaults& defaults = UserDefaults::standard();
        defaults.removePersistentDomain();
        for (const QString& key : kLogoutKeys + kWidenedKeys) {
            defaults.set(key, QStringLiteral("value of ") + key);
        }
        defaults.set("iClientId", qint64(4242));
        defaults.set("isUserLoggedIn", true);
        defaults.set("sDeviceToken", QStringLiteral("kept-device-token"));
        defaults.set("selected_server_type", QStringLiteral("Country"));
        defaults.set("selected_country_automatic", false);
        defaults.set("setting_redial_check", true);
        ASSERT_TRUE(TestSupport::writeSecret("sVPNPassword", "enciphered-vpn-password"));
        ASSERT_TRUE(TestSupport::writeSecret("App_Psk", "pre-shared-key"));
        NotificationCenter::defaultCenter().addObserver(&observer, "USER_LOGOUT",
                                                        [this](const Notification&) { ++logoutPosts; });
    }
    void TearDown() override {
        EXPECT_TRUE(TestSupport::removeSecret("sVPNPassword"));
        EXPECT_TRUE(TestSupport::removeSecret("App_Psk"));
        TestSupport::resetEndpointsWhenIdle();
        ASSERT_TRUE(disconnectVPN());
    }

    QList<QJsonObject> unregisterRequests() const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path").toString() == QStringLiteral("/api/devices/unregister")) {
                found.append(entry);
            }
        }
        return found;
    }

    QTemporaryDir dir;
    DevServerProcess devserver;
    QObject observer;
    int logoutPosts = 0;
};

TEST_F(LogoutTest, LogoutClearsTheAccountAndUnregistersTheDevice) {
    ASSERT_TRUE(connectVPN());
    // The list is every key declared the account's: the written list's and what it left out.
    const QStringList derived = AppDelegate::logoutKeys();
    for (const QString& key : kLogoutKeys + kWidenedKeys) {
        EXPECT_TRUE(derived.contains(key)) << key.toStdString();
    }
    for (const char* kept : {"sDeviceToken", "selected_server_type", "selected_country_automatic",
                             "isUserLoggedIn", "setting_redial_check", "mixpanel_events", "sTimeStamp"}) {
        EXPECT_FALSE(derived.contains(QString::fromLatin1(kept))) << kept;
    }
    delegate().logoutUserFromApplication();

    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : kLogoutKeys + kWidenedKeys) {
        EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
    }
    EXPECT_EQ(defaults.object("sDeviceToken"), QVariant(QStringLiteral("kept-device-token")));
    EXPECT_EQ(defaults.object("selected_server_type"), QVariant(QStringLiteral("Smart Connect")));
    EXPECT_EQ(defaults.object("selected_country_automatic"), QVariant(true));
    EXPECT_EQ(defaults.object("isUserLoggedIn"), QVariant(false));
    EXPECT_EQ(defaults.object("setting_redial_check"), QVariant(true)); // settings stay
    EXPECT_FALSE(TestSupport::readSecret("sVPNPassword").has_value());
    EXPECT_FALSE(TestSupport::readSecret("App_Psk").has_value());
    EXPECT_EQ(logoutPosts, 1);
    EXPECT_TRUE(waitUntil(isDown));

    // The token first (the gate), then the unregistration with the header set and the client id.
    ASSERT_TRUE(waitUntil([&] { return !unregisterRequests().isEmpty(); }));
    const QJsonObject request = unregisterRequests().first();
    EXPECT_EQ(request.value("method").toString(), QStringLiteral("POST"));
    const QJsonObject body = request.value("body").toObject();
    EXPECT_EQ(body.value("iClientId").toInteger(), 4242);
    EXPECT_EQ(body.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_EQ(body.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_EQ(body.value("sDeviceId").toString().size(), 36);
    EXPECT_FALSE(body.value("sToken").toString().isEmpty());
    EXPECT_TRUE(request.value("signatureValid").toBool(true));

    // A second logout finds no client id: nothing happens, nothing is sent.
    delegate().logoutUserFromApplication();
    EXPECT_EQ(logoutPosts, 1);
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_EQ(unregisterRequests().size(), 1);
}

TEST_F(LogoutTest, ATextTypedClientIdLogsOutLocallyOnly) {
    UserDefaults::standard().set("iClientId", QStringLiteral("4242"));
    delegate().logoutUserFromApplication();
    EXPECT_FALSE(UserDefaults::standard().contains("iClientId"));
    EXPECT_EQ(UserDefaults::standard().object("isUserLoggedIn"), QVariant(false));
    EXPECT_EQ(UserDefaults::standard().object("sDeviceToken"), QVariant(QStringLiteral("kept-device-token")));
    EXPECT_FALSE(TestSupport::readSecret("App_Psk").has_value());
    EXPECT_EQ(logoutPosts, 1);
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(unregisterRequests().isEmpty());
}

TEST_F(LogoutTest, WithoutADeviceTokenNoneIsWrittenBack) {
    UserDefaults::standard().remove("sDeviceToken");
    delegate().logoutUserFromApplication();
    EXPECT_FALSE(UserDefaults::standard().contains("sDeviceToken"));
}

// The tunnel kept the credential of the last dial for a reconnect: the sign-out forgets it, so no
// reconnect can dial with the signed-out account's password.
TEST_F(LogoutTest, TheTunnelKeepsNoCredentialAfterALogout) {
    sdk()->setTunnelCredential(TunnelCredential::initWithUsername("demo-vpn", "clear-vpn-password"));
    ASSERT_TRUE(connectVPN());
    ASSERT_EQ(sdk()->lastCredential().password, QStringLiteral("clear-vpn-password"));
    ASSERT_TRUE(sdk()->lastProperties().has_value());
    delegate().logoutUserFromApplication();
    ASSERT_TRUE(waitUntil(isDown));
    // Every copy: the next dial's, and the last dial's credential and properties.
    EXPECT_FALSE(sdk()->tunnelCredential().has_value());
    EXPECT_TRUE(sdk()->lastCredential().username.isEmpty());
    EXPECT_TRUE(sdk()->lastCredential().password.isEmpty());
    EXPECT_FALSE(sdk()->lastProperties().has_value());

    // A reconnect now has nothing to dial: a status handler that records every change sees none.
    QList<int> statuses;
    sdk()->setStateDidChangedHandler([&statuses](int status) { statuses.append(status); });
    const auto restore = qScopeGuard([] { sdk()->setStateDidChangedHandler([](int) {}); });
    sdk()->reconnectVPN();
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(statuses, QList<int>());
    EXPECT_TRUE(isDown());
}

// ---- two accounts on one computer ----

// The connection reports devserver received, as their bodies.
QList<QJsonObject> reportsTo(const DevServerProcess& devserver) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : devserver.log()) {
        if (entry.value("path").toString() == QStringLiteral("/api/network-monitoring")) {
            found.append(entry.value("body").toObject());
        }
    }
    return found;
}

// Everything the program keeps of an account, on disk, in the keyring and in memory, against
// devserver: the account record, the cut-off announcement, the key, the favourites, the chosen
// city, the analytics identity and the connection report's payload.
class AccountsTest : public LogoutTest {
protected:
    void SetUp() override {
        LogoutTest::SetUp();
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({"VPNApp_Login", "VPNApp_VPNConnect", "VPNApp_VPNConnected"});
        MixpanelManager::shared().setSink([this](const QString& event, const QVariantMap& properties) {
            events.append({event, properties});
        });
        MixpanelManager::shared().setIdentify([this](const QString& id) { identified.append(id); });
        MixpanelManager::shared().setConnectionSource(&AppManagerConnectionSource::shared());
        AppManager::shared().setAnalytics(&MixpanelConnectionAnalytics::shared());
        GlobalConfigEntity().parse({{"sendEventToNetworkFramework", true}});
        // The reports carry the header set: a token first.
        delegate().createAccessToken([] {});
        ASSERT_TRUE(waitUntil([] { return !AccessTokenState::shared().qrt_accessToken.isEmpty(); }));
    }
    void TearDown() override {
        GlobalConfigEntity().parse({{"sendEventToNetworkFramework", false}});
        AppManager::shared().setAnalytics(nullptr);
        MixpanelManager::shared().setConnectionSource(nullptr);
        MixpanelManager::shared().setSink({});
        MixpanelManager::shared().setIdentify({});
        LogoutTest::TearDown();
    }

    // A sign-in as the sign-in screen makes it, with the account's profile; devserver answers its
    // cut-off request with what `cutOff` names and nothing else. Returns once the sign-in's requests
    // are answered.
    void signIn(const QString& who, qint64 clientId, const QVariantMap& cutOff) {
        QJsonObject answered;
        for (const char* member :
             {"pre_cutoff_datetime", "post_cutoff_datetime", "connection_count", "member_area_url"}) {
            answered.insert(QLatin1String(member), QJsonValue::fromVariant(cutOff.value(member)));
        }
        ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"cutOff", answered}}}}));
        ASSERT_TRUE(TestSupport::signInAs(TestSupport::accountProfile(who, clientId),
                                          delegate().service().authService));
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
    }

    // The cut-off state (whose dates put up the banner) is the last cut-off reply's alone: what it
    // leaves out is absent, whatever the session before stored (dates of 2020, a count of 3, an
    // address of its own). A reply names its count as 9.
    static void expectCutOffOfTheReplyAlone(const QVariantMap& reply) {
        CutOffManager& cutOff = CutOffManager::shared();
        const std::optional<QDateTime> pre = cutOff.preCutOffDate();
        EXPECT_EQ(pre.has_value(), reply.contains("pre_cutoff_datetime"));
        EXPECT_FALSE(pre && pre->date().year() == 2020);
        EXPECT_FALSE(cutOff.isInPreCutOffPeriod());
        EXPECT_EQ(DefaultsKeys::cutOffConnectionCountLimit.value(),
                  reply.contains("connection_count") ? std::optional<qint64>(9) : std::nullopt);
        EXPECT_EQ(cutOff.memberAreaURL(),
                  reply.value("member_area_url", CutOffManager::builtInMemberAreaURL()).toString());
    }

    // A dial of the account: its key, a city, the connecting screen's event and report, the
    // connection with its own, and the cut-off count.
    void connectFrom(const QString& who) {
        ASSERT_TRUE(TestSupport::writeSecret("App_Psk", who + "-pre-shared-key"));
        DefaultsKeys::selectedCityId.set(42);
        DefaultsKeys::selectedCityName.set(GatedText::name(who + "-city"));
        DefaultsKeys::appSelectedCity.set(GatedText::name(who + "-city"));
        MixpanelManager& analytics = MixpanelManager::shared();
        analytics.sessionState().selectedServerType = QStringLiteral("City");
        analytics.sessionState().sessionID = who + "-attempt";
        analytics.track(QStringLiteral("VPNApp_VPNConnect"), analytics.connectionProperties());
        AppManager::shared().sendConnectionDetail(QStringLiteral("beforeConnection"));
        CutOffManager::shared().incrementConnectionCount();
        ASSERT_TRUE(connectVPN());
        ASSERT_TRUE(waitUntil([&] { return reportsTo(devserver).size() >= 2; }));
    }

    // What the launch stores before anyone signs in, each by the program's own writer: the
    // versions an earlier installation recorded, the endpoint configuration with its base choice,
    // the global configuration with an update notice and the notice's reminder, the launch's sync
    // (the catalogue with its time stamp, the device's location, the smart-connect servers, the help
    // articles, the cut-off times), and the settings screen's switches, purpose and protocol.
    void storeWhatTheLaunchStores() {
        UserDefaults& defaults = UserDefaults::standard();
        DefaultsKeys::appOldVersion.set(QStringLiteral("7.0.0"));
        DefaultsKeys::appNewVersion.set(QStringLiteral("7.0.1"));
        ASSERT_TRUE(VersionBookkeeping::record(defaults, QStringLiteral("7.0.2")).has_value());

        Service& service = delegate().service();
        service.loadServicesMap();
        for (const ServiceId id : AppDelegate::launchServices()) {
            service.loadService(id);
        }
        // The reports stay on, as the fixture set them: the served switches say so too.
        ASSERT_TRUE(devserver.control(
            {{"config", QJsonObject{{"updateNotice", "optional"},
                                    {"globalConfig", QJsonObject{{"sendEventToNetworkFramework", true}}}}}}));
        StaticConfigFetch configurations(service);
        configurations.setStaticBaseURL(devserver.origin());
        QList<bool> used;
        configurations.getAllApis([&](bool ok) { used.append(ok); });
        configurations.getGlobalConfig([&](bool ok) { used.append(ok); });
        ASSERT_TRUE(waitUntil([&] { return used.size() == 2; }, "both configurations"));
        ASSERT_EQ(used, (QList<bool>{true, true}));
        ASSERT_TRUE(EndpointRegistry::isBaseURLPrimaryKey.isTrue());
        ASSERT_EQ(EndpointRegistry::currentBaseURL(), devserver.baseURL(true));
        UpdateNotice(program().clock).check();
        ASSERT_TRUE(DefaultsKeys::forceUpdateNextDate.isStored());

        delegate().loadBundledSmartConnectServers(); // makes the delegate's sync
        auto* sync = delegate().findChild<StartupSync*>();
        ASSERT_NE(sync, nullptr);
        sync->setStaticBaseURL(devserver.origin());
        sync->fetchLaunchData();
        ASSERT_TRUE(waitUntil([] { return DefaultsKeys::catalogueTimeStamp.isStored(); }, "the catalogue"));
        ASSERT_TRUE(TestSupport::waitForIdleTransport());

        LoginItemSwitch::setHandler([](bool) { return true; });
        const auto noHandler = qScopeGuard([] { LoginItemSwitch::setHandler({}); });
        SettingViewController settings(SettingViewController::ProtocolSource{}, program().clock);
        settings.view()->show();
        ASSERT_TRUE(TestSupport::processQueuedWork());
        program().clock.advance(0);
        for (QCheckBox* box : {static_cast<QCheckBox*>(settings.redialButton()),
                               static_cast<QCheckBox*>(settings.launchOnSystemStart()),
                               static_cast<QCheckBox*>(settings.autoConnect()),
                               static_cast<QCheckBox*>(settings.disconnectVPN())}) {
            box->click();
        }
        settings.selectModeBtn()->click();
        QTableWidget* purposes = settings.purposeTableView();
        QTest::mouseClick(purposes->viewport(), Qt::LeftButton, {},
                          purposes->visualItemRect(purposes->item(2, 0)).center());
        settings.ipsecBtn()->click();
        for (const DefaultsKeys::Key* key : DefaultsKeys::settingsSwitchKeys) {
            ASSERT_TRUE(static_cast<const DefaultsKeys::BoolKey*>(key)->isTrue())
                << key->name().toStdString();
        }
        ASSERT_TRUE(DefaultsKeys::selectedMoodType.isStored());
        ASSERT_TRUE(DefaultsKeys::selectedProtocolSlug.isStored());
    }

    // The dials of the connecting screen, each with the keys of its route: a smart connection and
    // one by city. Each is taken down again.
    void dialEveryRoute() {
        ASSERT_TRUE(disconnectVPN());
        ConnectDialer dialer(AppManager::shared(), MixpanelManager::shared(), [] { return sdk(); });
        const VpnCredentials::Pair credentials{QStringLiteral("A-vpn"), QStringLiteral("A-vpn-password")};
        SmartConnectServer server;
        server.parse({{"dns", "smart.example.net"}, {"server_type", "premium"}, {"protocol_number", 12}});
        dialer.dialSmart(server, credentials, {});
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; }));
        ASSERT_TRUE(DefaultsKeys::serverAddress.isStored());
        ASSERT_TRUE(disconnectVPN());
        dialer.dialByParameters(credentials, {QStringLiteral("fr"), 42, std::nullopt}, false, {});
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; }));
        ASSERT_TRUE(DefaultsKeys::isDialedWithFailover.isStored());
    }

    // B signs in and makes its first dial the way the screens do: the quick screen's Smart Connect,
    // then the connecting screen's own dial, up to the connection and its two reports. `sent` gets
    // every event (with its properties as JSON) and connection report (with its payload) made from
    // the sign-in on.
    void signInBAndDialAsTheScreensDo(QStringList& sent) {
        signIn("B", 5353, {});
        const qsizetype firstEvent = events.size();
        const qsizetype firstReport = reportsTo(devserver).size();
        MixpanelManager::shared().sessionState().selectedServerType = QStringLiteral("Smart Connect");
        AppManager::shared().connectWithSmartConnect();
        ManualClock screenClock; // the screen's give-up on missing credentials never comes
        FakeWindowController window;
        QMainWindow host;
        auto* screen = new ConnectingViewController(screenClock);
        const auto deleteScreen = qScopeGuard([screen] { delete screen; });
        screen->setSdkProvider([] { return sdk(); });
        screen->setWindowProvider([&window] { return &window; });
        host.setCentralWidget(screen->view());
        host.show();
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; }));
        ASSERT_TRUE(waitUntil([&] { return reportsTo(devserver).size() >= firstReport + 2; }));
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        ASSERT_TRUE(devserver.logSentinel());
        for (qsizetype i = firstEvent; i < events.size(); ++i) {
            sent.append(events[i].event + QStringLiteral(": ") +
                        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(events[i].properties))
                                              .toJson(QJsonDocument::Compact)));
        }
        const QList<QJsonObject> reports = reportsTo(devserver);
        for (qsizetype i = firstReport; i < reports.size(); ++i) {
            sent.append(reports[i].value("sEventName").toString() + QStringLiteral(" report: ") +
                        reports[i].value("sPayload").toString());
        }
    }

    struct Event {
        QString event;
        QVariantMap properties;
    };
    QList<Event> events;
    QStringList identified;
};

// The test lists what may stay, not what must go: once every writer of the launch, a sign-in with
// every reply filled, the dials and the sign-out has stored its keys, the defaults hold only keys
// declared the device's (a key stored without a declaration fails here too), and the keyring holds
// no item of the account.
TEST_F(AccountsTest, AfterASignOutTheDefaultsHoldOnlyTheDevicesKeysAndTheKeyringNoItem) {
    storeWhatTheLaunchStores();
    if (HasFatalFailure()) {
        return;
    }
    // What the launch stored before anyone signed in is the device's.
    const QStringList storedByTheLaunch = UserDefaults::standard().dictionaryRepresentation().keys();
    signIn("A", 4242,
           {{"pre_cutoff_datetime", "2020-01-01 00:00:00"},
            {"post_cutoff_datetime", "2021-01-01 00:00:00"},
            {"connection_count", 3},
            {"member_area_url", "https://members.example/A-private"}});
    for (const DefaultsKeys::Key* key : DefaultsKeys::favoriteListKeys) {
        static_cast<const DefaultsKeys::IdListKey*>(key)->set({7, 8});
    }
    // A's streaming pick, as the streaming screen stores it.
    DefaultsKeys::selectedChannelId.setNumber(9);
    DefaultsKeys::selectedPurpose.set(QStringLiteral("Start Streaming"));
    connectFrom("A");
    dialEveryRoute();
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(TestSupport::keyringItem("sVPNPassword").has_value());
    ASSERT_TRUE(TestSupport::keyringItem("App_Psk").has_value());
    // The keys of A's choice and dial, which the launch does not store: the test below holds them.
    for (const char* ofA : {"App_ServerAddress", "App_SelectedPurpose", "selected_channel_id"}) {
        ASSERT_FALSE(storedByTheLaunch.contains(QLatin1String(ofA))) << ofA;
        ASSERT_TRUE(UserDefaults::standard().contains(QLatin1String(ofA))) << ofA;
    }

    // The sign-out comes while the last dial is up: its disconnect comes after it.
    ASSERT_EQ(sdk()->getCurrentVPNStatus(), TunnelStatus::Connected);
    delegate().logoutUserFromApplication();
    ASSERT_TRUE(waitUntil(isDown));
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    ASSERT_TRUE(TestSupport::waitForIdleTransport());
    ASSERT_TRUE(TestSupport::processQueuedWork());

    // Every key left is one declared the device's: none stored without a declaration, none of the
    // account's.
    EXPECT_EQ(DefaultsKeys::storedKeysNotDeclared(DefaultsKeys::Scope::Device), QStringList());
    // And every key stored since the sign-in is gone, but for the device's records that a connection
    // and the sign-out itself write whoever is signed in (so a key of the account declared the
    // device's is found here): the installation's first sign-in's install-event records, the
    // signed-out choice and flag, the device's push token, the rating prompt's count, the connected
    // screen's timer, the start-page sheet's flags, the menu row to go back to.
    const QStringList writtenForTheDevice{"is_app_install_event_already_sent",
                                          "App_IsInstallEventFired",
                                          "selected_server_type",
                                          "selected_country_automatic",
                                          "isUserLoggedIn",
                                          "sDeviceToken",
                                          "total_number_of_connections",
                                          "isTimerRunning",
                                          "App_IsStartPagePopupShown",
                                          "App_IsRedirectedToStartPage",
                                          "App_IsDoNotShowStartPagePopup",
                                          "ConnectedFromIndexKey"};
    QStringList addedAndLeft;
    for (const QString& key : UserDefaults::standard().dictionaryRepresentation().keys()) {
        if (!storedByTheLaunch.contains(key) && !writtenForTheDevice.contains(key)) {
            addedAndLeft.append(key);
        }
    }
    EXPECT_EQ(addedAndLeft, QStringList());
    EXPECT_FALSE(TestSupport::keyringItem("sVPNPassword").has_value());
    EXPECT_FALSE(TestSupport::keyringItem("App_Psk").has_value());
}

// The declarations live beside what they name, in files of several layers: across the whole
// program each name is declared once, and every key of the endpoint configuration is the device's.
TEST(DeclaredKeysTest, EveryNameIsDeclaredOnceAndTheEndpointConfigurationIsTheDevices) {
    QStringList names;
    for (const DefaultsKeys::Key* key : DefaultsKeys::declared()) {
        names.append(key->name());
    }
    EXPECT_EQ(names.removeDuplicates(), 0);
    const QStringList device = DefaultsKeys::declaredNames(DefaultsKeys::Scope::Device);
    QStringList configuration{EndpointRegistry::baseURLKey.name(),
                              EndpointRegistry::secondaryBaseURLKey.name(),
                              EndpointRegistry::userAgentKey.name(), EndpointRegistry::getJsonKey.name(),
                              EndpointRegistry::isBaseURLPrimaryKey.name()};
    for (const auto endpoint : EndpointRegistry::allEndpoints) {
        configuration.append(EndpointRegistry::configurationKey(endpoint).name());
    }
    for (const QString& key : configuration) {
        EXPECT_TRUE(device.contains(key)) << key.toStdString();
    }
}

// A then B: whatever B's replies leave out, nothing B's program stores, shows, is blocked by or
// sends comes from A.
TEST_F(AccountsTest, TheNextAccountFindsNothingOfTheOneBefore) {
    const QVariantMap cutOffOfA{{"pre_cutoff_datetime", "2020-01-01 00:00:00"},
                                {"post_cutoff_datetime", "2021-01-01 00:00:00"},
                                {"connection_count", 3},
                                {"member_area_url", "https://members.example/A-private"}};
    struct Case {
        const char* name;
        QVariantMap cutOffOfB; // what B's cut-off reply names
    };
    const Case cases[] = {
        {"B's reply names nothing", {}},
        {"B's reply names only a count", {{"connection_count", 9}}},
        {"B's reply names only an address", {{"member_area_url", "https://members.example/B"}}},
        {"B's reply names only dates",
         {{"pre_cutoff_datetime", "2040-01-01 00:00:00"}, {"post_cutoff_datetime", "2041-01-01 00:00:00"}}},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().removePersistentDomain();
        identified.clear();
        signIn("A", 4242, cutOffOfA);
        ASSERT_TRUE(CutOffManager::shared().preCutOffDate().has_value()) << c.name;
        connectFrom("A");
        const qsizetype reportsBeforeSignOut = reportsTo(devserver).size();
        // The sign-out disconnects A's connection; its report comes after the sign-out.
        delegate().logoutUserFromApplication();
        ASSERT_TRUE(waitUntil(isDown)) << c.name;
        ASSERT_TRUE(TestSupport::processQueuedWork()) << c.name;
        // Signed out, the analytics identity is the anonymous one of a signed-out launch.
        EXPECT_EQ(identified.last(), MixpanelManager::anonymousId()) << c.name;

        // B signs in and asks for the key of a dial: the report before it goes out.
        signIn("B", 5353, c.cutOffOfB);
        AppManager::shared().sendConnectionDetail(QStringLiteral("beforeConnection"));
        const auto reportOfB = [&]() -> std::optional<QJsonObject> {
            for (const QJsonObject& report : reportsTo(devserver)) {
                if (report.value("iClientId").toInteger() == 5353) {
                    return report;
                }
            }
            return std::nullopt;
        };
        ASSERT_TRUE(waitUntil([&] { return reportOfB().has_value(); })) << c.name;
        ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; })) << c.name;
        ASSERT_TRUE(devserver.logSentinel()) << c.name;

        // The cut-off state (whose dates put up the banner) is B's reply's alone.
        {
            SCOPED_TRACE(c.name);
            expectCutOffOfTheReplyAlone(c.cutOffOfB);
        }
        // No stored value names A.
        const QVariantMap stored = UserDefaults::standard().dictionaryRepresentation();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QString value = it.value().toString();
            EXPECT_FALSE(value.startsWith("A-") || value.startsWith("A@") || value.contains("A-private"))
                << c.name << ": " << it.key().toStdString();
        }
        EXPECT_FALSE(DefaultsKeys::selectedCityId.isStored()) << c.name;
        // B is identified as B; B's report carries nothing of A, and no report after A's sign-out
        // carried A's properties.
        EXPECT_EQ(identified.last(), QStringLiteral("5353")) << c.name;
        const QString payload = reportOfB()->value("sPayload").toString();
        for (const char* ofA : {"A@example.com", "4242", "A-vpn", "A-attempt"}) {
            EXPECT_FALSE(payload.contains(QLatin1String(ofA))) << c.name << ": " << ofA;
        }
        const QList<QJsonObject> reports = reportsTo(devserver);
        for (qsizetype i = reportsBeforeSignOut; i < reports.size(); ++i) {
            EXPECT_FALSE(reports[i].value("sPayload").toString().contains("A@example.com"))
                << c.name << ": " << reports[i].value("sEventName").toString().toStdString();
        }
        delegate().logoutUserFromApplication();
        ASSERT_TRUE(waitUntil(isDown)) << c.name;
    }
}

// What nobody's session stored of the cut-off announcement (the cut-off times asked for at a launch
// with nobody signed in, with a member-area address) goes with the sign-in: the account's own reply
// leaves in place nothing it does not name, so no anonymous address or date is the account's.
TEST_F(AccountsTest, ASignInKeepsNothingOfTheCutOffTimesNobodysSessionStored) {
    const QVariantMap ofNobody{{"pre_cutoff_datetime", "2020-01-01 00:00:00"},
                               {"post_cutoff_datetime", "2021-01-01 00:00:00"},
                               {"connection_count", 3},
                               {"member_area_url", "https://members.example/anonymous"}};
    struct Case {
        const char* name;
        QVariantMap ofA; // what A's cut-off reply names
    };
    const Case cases[] = {
        {"A's reply names nothing", {}},
        {"A's reply names only dates",
         {{"pre_cutoff_datetime", "2040-01-01 00:00:00"}, {"post_cutoff_datetime", "2041-01-01 00:00:00"}}},
        {"A's reply names only a count", {{"connection_count", 9}}},
    };
    CutOffManager& cutOff = CutOffManager::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().removePersistentDomain();
        QJsonObject anonymous;
        for (auto it = ofNobody.cbegin(); it != ofNobody.cend(); ++it) {
            anonymous.insert(it.key(), QJsonValue::fromVariant(it.value()));
        }
        ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"cutOff", anonymous}}}}));
        cutOff.fetchCutOffTimes();
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        ASSERT_EQ(cutOff.memberAreaURL(), QStringLiteral("https://members.example/anonymous"));

        signIn("A", 4242, c.ofA);
        if (HasFatalFailure()) {
            return;
        }
        expectCutOffOfTheReplyAlone(c.ofA);
        delegate().logoutUserFromApplication();
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
    }
}

// What a dial of A left behind, as the tunnel reported it: the host or server it went to and the
// server's address.
struct DialOfA {
    QString server;
    QString serverIp;
};

// A dials and signs out, B signs in and makes its first dial the way the screens do (the quick
// screen's Smart Connect, then the connecting screen's own dial): nothing B sends, event or connection
// report, names A's host or server, A's server's address or A's e-mail.
TEST_F(AccountsTest, NothingOfADialReachesTheNextAccountsFirstDial) {
    struct Journey {
        const char* name;
        QString host; // A's dedicated host; empty: a dial by city
        bool refused; // the dial fails instead of connecting
    };
    const Journey journeys[] = {
        {"a dedicated host, signed out while connected", "a-host.example.net", false},
        {"a city, signed out while connected", QString(), false},
        {"a dedicated host whose dial is refused", "a-refused.example.net", true},
    };
    auto* simulator = qobject_cast<TunnelSimulator*>(sdk()->engine());
    ASSERT_NE(simulator, nullptr);
    const auto restoreScript = qScopeGuard([simulator] { simulator->setScript(quickScript()); });
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.name);
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({"VPNApp_Login", "VPNApp_VPNConnect", "VPNApp_VPNConnected"});
        events.clear();

        signIn("A", 4242, {});
        TunnelScript script = quickScript();
        if (journey.refused) {
            script.dialOutcome = TunnelScript::DialOutcome::DialError;
        }
        simulator->setScript(script);
        ConnectDialer dialer(AppManager::shared(), MixpanelManager::shared(), [] { return sdk(); });
        const VpnCredentials::Pair credentials{QStringLiteral("A-vpn"), QStringLiteral("A-vpn-password")};
        if (journey.host.isEmpty()) {
            dialer.dialByParameters(credentials, {QStringLiteral("fr"), 42, std::nullopt}, false, {});
        } else {
            dialer.dialManual(journey.host, credentials, {});
        }
        const auto dialled = [&] {
            const std::optional<TunnelConnectionDetails> details = sdk()->tunnelConnectionDetails();
            const bool ended = journey.refused ? sdk()->getCurrentVPNStatus() == TunnelStatus::Disconnected
                                               : sdk()->getCurrentVPNStatus() == TunnelStatus::Connected;
            return ended && details && details->serverAddress &&
                   (journey.host.isEmpty() || *details->serverAddress == journey.host);
        };
        ASSERT_TRUE(waitUntil(dialled, "A's dial"));
        const DialOfA ofA{*sdk()->tunnelConnectionDetails()->serverAddress,
                          sdk()->tunnelConnectionDetails()->serverIp.value_or(QString())};
        ASSERT_FALSE(ofA.serverIp.isEmpty());
        delegate().logoutUserFromApplication();
        ASSERT_TRUE(waitUntil(isDown));
        ASSERT_TRUE(TestSupport::processQueuedWork());
        simulator->setScript(quickScript());

        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        QStringList sentByB;
        signInBAndDialAsTheScreensDo(sentByB);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(sentByB.filter(QStringLiteral("VPNApp_VPNConnect:")).size(), 1)
            << sentByB.join('\n').toStdString();
        for (const QString& sent : sentByB) {
            EXPECT_FALSE(sent.contains(ofA.server)) << sent.toStdString();
            EXPECT_FALSE(sent.contains(QStringLiteral("\"%1\"").arg(ofA.serverIp)) ||
                         sent.contains(QStringLiteral("\\\"%1\\\"").arg(ofA.serverIp)))
                << ofA.serverIp.toStdString() << " in " << sent.toStdString();
            EXPECT_FALSE(sent.contains(QStringLiteral("A@example.com"))) << sent.toStdString();
        }
        delegate().logoutUserFromApplication();
        ASSERT_TRUE(waitUntil(isDown));
    }
}

// A dials and disconnects, and the disconnect event's properties become the connection report's
// payload; A signs out while disconnected, so no event comes after. B's first dial sends its report
// before any event of its own refills the payload (the back end's list leaves its connect event
// out): the payload A's session left went with the sign-out.
TEST_F(AccountsTest, TheReportsPayloadGoesWithASignOutMadeWhileDisconnected) {
    AnalyticsTestSupport::allow({"VPNApp_VPNDisconnected"});
    signIn("A", 4242, {});
    ASSERT_TRUE(connectVPN());
    ASSERT_TRUE(disconnectVPN());
    ASSERT_TRUE(waitUntil([&] {
        const QList<QJsonObject> reports = reportsTo(devserver);
        return !reports.isEmpty() && reports.last().value("sEventName").toString() == "Disconnected";
    }));
    ASSERT_TRUE(reportsTo(devserver).last().value("sPayload").toString().contains("A@example.com"));
    delegate().logoutUserFromApplication();
    ASSERT_TRUE(TestSupport::waitForIdleTransport());

    QStringList sentByB;
    signInBAndDialAsTheScreensDo(sentByB);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_FALSE(sentByB.filter(QStringLiteral("beforeConnection report:")).isEmpty())
        << sentByB.join('\n').toStdString();
    for (const QString& sent : sentByB) {
        EXPECT_FALSE(sent.contains(QStringLiteral("A@example.com"))) << sent.toStdString();
    }
}

// The sign-out asked the keyring to delete the account's items; a quit right after it (the
// system's, which asks nobody) gives the keyring a bounded moment, so the next launch finds none.
TEST_F(LogoutTest, AQuitRightAfterTheSignOutLeavesNoItemInTheKeyring) {
    ASSERT_TRUE(TestSupport::keyringItem("sVPNPassword").has_value());
    ASSERT_TRUE(TestSupport::keyringItem("App_Psk").has_value());
    delegate().logoutUserFromApplication();
    delegate().applicationWillTerminate();
    EXPECT_EQ(CredentialStore::pendingRemovals(), 0);
    EXPECT_FALSE(TestSupport::keyringItem("sVPNPassword").has_value());
    EXPECT_FALSE(TestSupport::keyringItem("App_Psk").has_value());
}

// A launch removes the items an older program left without an owner, whoever is signed in (the
// account signed in gets its password back with its profile reply); one that finds nobody signed in
// also removes what an interrupted sign-out left, whoever it was stored for. The items of the account
// signed in, and those of nobody, stay while someone is signed in.
TEST_F(LogoutTest, ALaunchRemovesItemsWithoutOwnerAndWithNobodySignedInEveryItem) {
    struct Case {
        const char* name;
        bool signedIn; // the fixture's account, 4242
        QStringList left;
    };
    const Case cases[] = {
        {"signed in", true, {"", "4242"}},
        {"nobody signed in", false, {}},
    };
    for (const Case& c : cases) {
        for (const char* item : {"sVPNPassword", "App_Psk"}) {
            // The older program's first: stored later, it would replace the items of every owner.
            ASSERT_TRUE(TestSupport::putKeyringItem(item, "left by an older program", std::nullopt));
            ASSERT_TRUE(TestSupport::putKeyringItem(item, "nobody's", QString()));
            ASSERT_TRUE(TestSupport::putKeyringItem(item, "the account's", QStringLiteral("4242")));
        }
        DefaultsKeys::isUserLoggedIn.set(c.signedIn);
        delegate().removeSignedOutCredentials();
        ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; })) << c.name;
        ASSERT_TRUE(TestSupport::waitForKeyringAnswers()) << c.name;
        EXPECT_EQ(TestSupport::keyringItemOwners("sVPNPassword"), c.left) << c.name;
        EXPECT_EQ(TestSupport::keyringItemOwners("App_Psk"), c.left) << c.name;
    }
}

// ---- login item ----

class LoginItemTest : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        alerts.clear();
        delegate().setModalAlert([this](const QString& message) { alerts.append(message); });
        entry = LoginItem::autostartPath(QStringLiteral("com.tarvo.tarvoLauncher"));
        QDir(QFileInfo(entry).absolutePath()).removeRecursively();
        QFile::remove(QFileInfo(entry).absolutePath());
    }
    void TearDown() override {
        delegate().setModalAlert({});
        const QString folder = QFileInfo(entry).absolutePath();
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
    }

    QStringList alerts;
    QString entry;
};

TEST_F(LoginItemTest, EnablingWritesTheAutostartEntryAndDisablingRemovesIt) {
    EXPECT_EQ(entry,
              program().configHome.path() + QStringLiteral("/autostart/com.tarvo.tarvoLauncher.desktop"));
    delegate().setLaunchAtLogin(true);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString launcher =
        Bundle::main().contentsPath() +
        QStringLiteral("/Library/LoginItems/tarvoLauncher.app/Contents/MacOS/tarvoLauncher");
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + launcher + QStringLiteral("\"\n")))
        << text.toStdString();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains("launchAtLogin"));

    delegate().setLaunchAtLogin(true); // again: the same entry
    EXPECT_TRUE(QFileInfo::exists(entry));
    delegate().setLaunchAtLogin(false);
    EXPECT_FALSE(QFileInfo::exists(entry));
    delegate().setLaunchAtLogin(false); // nothing to remove is no failure
    EXPECT_TRUE(alerts.isEmpty());

    // Clearing the preferences removes it too.
    delegate().setLaunchAtLogin(true);
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(delegate().removeLoginItem());
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// The program path an entry's Exec line names, read back by the desktop-entry rules: the string
// value's escapes first, then the quoted argument's, then "%%"; none when the line breaks a rule.
std::optional<QString> execProgram(const QString& entry) {
    const QStringList lines = entry.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList execLines = lines.filter(QRegularExpression(QStringLiteral("^Exec=")));
    if (lines.size() != 8 || execLines.size() != 1) {
        return std::nullopt; // a line too many: the path broke the entry
    }
    const QString raw = execLines.first().mid(5);
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            value.append(raw[i]);
            continue;
        }
        if (++i == raw.size()) {
            return std::nullopt;
        }
        const QHash<QChar, QChar> escapes = {
            {u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};
        if (!escapes.contains(raw[i])) {
            return std::nullopt;
        }
        value.append(escapes.value(raw[i]));
    }
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) {
        return std::nullopt;
    }
    QString argument;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        const QChar c = value[i];
        if (c == u'\\') {
            if (++i == value.size() - 1 || !QStringLiteral("\"`$\\").contains(value[i])) {
                return std::nullopt;
            }
            argument.append(value[i]);
        } else if (c == u'"' || c == u'`' || c == u'$') {
            return std::nullopt; // reserved inside quotes unless escaped
        } else if (c == u'%') {
            if (++i == value.size() - 1 || value[i] != u'%') {
                return std::nullopt; // a field code
            }
            argument.append(u'%');
        } else {
            argument.append(c);
        }
    }
    return argument;
}

TEST(LoginItemEntryTest, AnyBundlePathTravelsIntactOrIsRefused) {
    // Every entry is read back by the desktop's own validator, which the install script installs.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty())
        << "desktop-file-validate is missing: scripts/install-deps.sh installs it (desktop-file-utils)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* what;
        QString path;
        bool written;
    } cases[] = {
        {"plain", QStringLiteral("/opt/Tarvo.app/Contents/MacOS/tarvoLauncher"), true},
        {"spaces", QStringLiteral("/home/u/My Apps/Tarvo.app/tarvoLauncher"), true},
        {"double quote", QStringLiteral("/home/u/\"quoted\"/tarvoLauncher"), true},
        {"single quote", QStringLiteral("/home/u/it's/tarvoLauncher"), true},
        {"dollar", QStringLiteral("/home/u/$HOME/${X}/tarvoLauncher"), true},
        {"percent", QStringLiteral("/home/u/100%/%f %u %%/tarvoLauncher"), true},
        {"backslash", QStringLiteral("/home/u/a\\b\\\\c\\/tarvoLauncher"), true},
        {"back-quote", QStringLiteral("/home/u/`id`/tarvoLauncher"), true},
        {"newline", QStringLiteral("/home/u/two\nlines/tarvoLauncher"), true},
        {"newline that looks like a key", QStringLiteral("/x\nExec=/bin/evil\n[Other]/tarvoLauncher"), true},
        {"tab and carriage return", QStringLiteral("/home/u/a\tb\rc/tarvoLauncher"), true},
        {"everything", QStringLiteral("/h/ \"'$%`\\\n\t;&|<>*?#()~/tarvoLauncher"), true},
        {"other control character", QStringLiteral("/home/u/bell\a/tarvoLauncher"), false},
        {"delete character", QStringLiteral("/home/u/del\x7f/tarvoLauncher"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::optional<QString> entry = LoginItem::desktopEntry(c.path);
        ASSERT_EQ(entry.has_value(), c.written) << c.what;
        if (!entry) {
            continue;
        }
        EXPECT_EQ(execProgram(*entry), c.path) << c.what << "\n" << entry->toStdString();
        const QString file = folder.filePath(QStringLiteral("entry%1.desktop").arg(n++));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(entry->toUtf8());
        out.close();
        QProcess validate;
        validate.start(validator, {file});
        ASSERT_TRUE(validate.waitForFinished(TestSupport::patienceMilliseconds)) << c.what;
        const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
        EXPECT_EQ(validate.exitCode(), 0) << c.what << ": " << said.toStdString();
        EXPECT_FALSE(said.contains("error")) << c.what << ": " << said.toStdString();
    }
}

TEST_F(LoginItemTest, APathNoEntryCanCarryIsRefusedAndLeavesNoEntry) {
    // The bundle's real path is plain; one with a control character stands in for it here.
    QTemporaryDir odd;
    ASSERT_TRUE(odd.isValid());
    const QString bundle = odd.filePath(QStringLiteral("bell\a/Tarvo.app"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents")));
    const QString before = Bundle::main().path();
    Bundle::setMainBundlePath(bundle);
    const bool written = LoginItem::setEnabled(true, QStringLiteral("com.tarvo.tarvoLauncher"));
    Bundle::setMainBundlePath(before);
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(LoginItemTest, ARefusalShowsTheAlertAndStoresTheNegation) {
    const QString folder = QFileInfo(entry).absolutePath();
    // A read-only folder refuses everyone but root; a file in the folder's place refuses root too.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    delegate().setLaunchAtLogin(true);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to add Tarvo to your login items.")});
    EXPECT_EQ(UserDefaults::standard().object("launchAtLogin"), QVariant(false));
    EXPECT_FALSE(QFileInfo(entry).isFile());

    // Removing an entry that cannot be removed (a folder with content in its place).
    TearDown();
    SetUp();
    ASSERT_TRUE(QDir().mkpath(entry + QStringLiteral("/inside")));
    delegate().setLaunchAtLogin(false);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Failed to remove Tarvo from your login items.")});
    EXPECT_EQ(UserDefaults::standard().object("launchAtLogin"), QVariant(true));
}

TEST_F(LoginItemTest, ARunningLauncherIsToldToQuitOnce) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QStringList received;
    // The observer on a connection of its own, as the launcher is another program.
    QDBusConnection launcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-launcher");
    DistributedNotificationCenter launcherSide(launcherBus);
    ASSERT_TRUE(
        launcherSide.addObserver("killLauncher", [&](const QString& object) { received.append(object); }));
    ASSERT_TRUE(launcherBus.interface()->registerService("com.tarvo.tarvoLauncher").isValid());
    ASSERT_TRUE(
        waitUntil([&] { return bus.interface()->isServiceRegistered("com.tarvo.tarvoLauncher").value(); }));

    delegate().setLaunchAtLogin(true);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("com.tarvo.mac")});

    // Without a launcher nothing is posted: the next notification seen is the test's own.
    launcherBus.interface()->unregisterService("com.tarvo.tarvoLauncher");
    ASSERT_TRUE(
        waitUntil([&] { return !bus.interface()->isServiceRegistered("com.tarvo.tarvoLauncher").value(); }));
    received.clear();
    delegate().setLaunchAtLogin(false);
    DistributedNotificationCenter(bus).post("killLauncher", "sentinel");
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("sentinel")});
    QDBusConnection::disconnectFromBus("fake-launcher");
}

} // namespace
