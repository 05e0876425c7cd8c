// Who is signed in changes during a run, on the program with all its screens, against devserver,
// with the analytics client sending to devserver as the launch wires it. Whatever the session before
// left (a dial's attempt count, a reconnect after a loss of internet, a report's payload), the dial
// an account makes through the screens sends the connection reports, the attempt count and the
// reconnect flag that the same dial sends when that account was signed in at launch. And a request of
// a signed-out account that fails after the next account signed in is reported as nobody's.
#include "AllScreensTestSupport.h"
#include "AnalyticsTestSupport.h"
#include "CredentialStoreWaits.h"
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "RawHttpServer.h"
#include "ServiceWireSupport.h"
#include "SignInSupport.h"
#include "api/GlobalConfigEntity.h"
#include "api/analytics/AnalyticsClient.h"
#include "app/Storyboard.h"
#include "app/main/WindowConnectionPrompts.h"
#include "app/sync/StartupSync.h"
#include "platform/DefaultsKeys.h"
#include "screens/connection/ReconnectAlertController.h"
#include "screens/servers/LocationViewContoller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>

using namespace MainContentTestSupport;

namespace {

DevServerProcess& devserver() {
    static DevServerProcess server;
    return server;
}

// The program as main() makes it, its analytics client sending to devserver, its connection
// manager's sheets on the window and its delays on the test's clock, with the catalogue devserver
// serves.
class JourneysEnvironment : public AllScreensEnvironment {
public:
    void SetUp() override {
        AllScreensEnvironment::SetUp();
        Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                              [] { return new ReconnectAlertController(mainClock()); });
        ASSERT_TRUE(devserver().start());
        ServiceWireSupport::useDevServer(devserver());
        AppDelegate& delegate = *program().delegate;
        delegate.service().loadServicesMap();
        for (const ServiceId id : AppDelegate::launchServices()) {
            delegate.service().loadService(id);
        }
        // The launch's wiring takes the client started first.
        ASSERT_TRUE(AnalyticsClient::start(QStringLiteral("test-token"), 60, QStringLiteral("journeys"),
                                           QUrl(devserver().origin() + QStringLiteral("/analytics/track"))));
        delegate.startAnalyticsClient();
        AppManager::shared().setPrompts(&WindowConnectionPrompts::shared());
        AppManager::shared().setClock(mainClock());

        delegate.loadBundledSmartConnectServers(); // makes the delegate's sync
        auto* sync = delegate.findChild<StartupSync*>();
        ASSERT_NE(sync, nullptr);
        sync->setStaticBaseURL(devserver().origin());
        sync->fetchLaunchData();
        ASSERT_TRUE(waitUntil([] { return DefaultsKeys::catalogueTimeStamp.isStored(); }, "the catalogue"));
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        GlobalConfigEntity().parse({{"sendEventToNetworkFramework", true}});
    }
    void TearDown() override {
        AppManager::shared().setPrompts(nullptr);
        AppManager::shared().setClock(Clock::system());
        AllScreensEnvironment::TearDown();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new JourneysEnvironment());

// The back end's list of events without the connection events (the list of item 1 of the reports
// that went missing), and one with them.
const QStringList kWithoutConnectionEvents{"VPNApp_AppLaunch", "VPNApp_ApiError", "VPNApp_Login"};
const QStringList kConnectionEvents{"VPNApp_VPNConnect", "VPNApp_VPNConnected", "VPNApp_VPNDisconnected",
                                    "VPNApp_ApiError"};

struct Account {
    QString who;
    qint64 clientId;
};
const Account kA{QStringLiteral("A"), 4242};
const Account kB{QStringLiteral("B"), 5353};

// The account's profile reply, every field filled.
QVariantMap profileOf(const Account& account) {
    return TestSupport::accountProfile(account.who, account.clientId);
}

bool isDown() {
    const int status = sdk()->getCurrentVPNStatus();
    return (status == TunnelStatus::Idle || status == TunnelStatus::Disconnected) && !isVPNConnected();
}

// What devserver received from the given entry of its log on: the analytics events (name and
// properties) and the connection reports (name and payload), in their order.
struct Sent {
    QList<std::pair<QString, QJsonObject>> events;
    QList<std::pair<QString, QJsonObject>> reports;

    QStringList reportNames() const {
        QStringList names;
        for (const auto& report : reports) {
            names.append(report.first);
        }
        return names;
    }
};

Sent sentSince(qsizetype from) {
    Sent sent;
    const QList<QJsonObject> log = devserver().log();
    for (qsizetype i = from; i < log.size(); ++i) {
        const QString path = log[i].value("path").toString();
        const QJsonObject body = log[i].value("body").toObject();
        if (path == QStringLiteral("/analytics/track")) {
            for (const QJsonValue& event : body.value("events").toArray()) {
                sent.events.append({event.toObject().value("event").toString(),
                                    event.toObject().value("properties").toObject()});
            }
        } else if (path == QStringLiteral("/api/network-monitoring")) {
            sent.reports.append(
                {body.value("sEventName").toString(),
                 QJsonDocument::fromJson(body.value("sPayload").toString().toUtf8()).object()});
        }
    }
    return sent;
}

class SessionJourneysTest : public testing::Test {
protected:
    void TearDown() override {
        if (content) {
            SheetPresenter::forWindow(content->view()->window())->endAllSheets(0);
        }
        simulator()->setScript(quickScript());
        // The sign-ins' and sign-outs' keyring calls are answered before the program may end.
        EXPECT_TRUE(TestSupport::waitForKeyringAnswers());
    }

    static TunnelSimulator* simulator() { return qobject_cast<TunnelSimulator*>(sdk()->engine()); }

    // The main content as the sign-in screen (or the launch) puts it up.
    void showScreens() {
        content = showMainContent();
        ASSERT_TRUE(content);
        ASSERT_TRUE(waitUntil([this] { return content->tabController()->allScreensBuilt(); }));
    }

    // The account's record as a launch finds it, left by a sign-in of an earlier run.
    void signedInAtLaunch(const Account& account) {
        User user;
        user.parse(profileOf(account));
        user.save();
        DefaultsKeys::isUserLoggedIn.set(true);
        showScreens();
    }

    // A sign-in as the sign-in screen makes it, and the new main content it puts up; unless told not
    // to, once every request on its way is answered.
    void signIn(const Account& account, bool waitForReplies = true) {
        ASSERT_TRUE(TestSupport::signInAs(profileOf(account), program().delegate->service().authService));
        if (waitForReplies) {
            ASSERT_TRUE(TestSupport::waitForIdleTransport());
        }
        showScreens();
    }

    void signOut() {
        program().delegate->logoutUserFromApplication();
        ASSERT_TRUE(waitUntil(isDown, "the sign-out's disconnect"));
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        ASSERT_TRUE(TestSupport::processQueuedWork());
    }

    // The Locations screen, chosen in the side menu, on its list of countries.
    LocationViewContoller* showLocations() {
        for (int row = 0; row < content->menuItems().size(); ++row) {
            const int tab = content->tabIndex(row);
            if (auto* locations = qobject_cast<LocationViewContoller*>(content->tabController()->tab(tab))) {
                clickRow(content, row);
                EXPECT_EQ(content->tabController()->selectedTabIndex(), tab);
                locations->countriesButton()->click();
                return locations;
            }
        }
        ADD_FAILURE() << "no Locations row in the side menu";
        return nullptr;
    }

    // A pick of the Locations screen (0: Automatic, 1: its first country), dialled by the connecting
    // screen with the script given, until the tunnel is up.
    void dialFromLocations(int row, const TunnelScript& script) {
        simulator()->setScript(script);
        LocationViewContoller* locations = showLocations();
        ASSERT_TRUE(locations);
        locations->pickRow(row);
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; },
                              "the dial to connect"));
        ASSERT_TRUE(waitUntil([] { return isVPNConnected(); }, "the connected phase"));
    }

    void disconnect() {
        sdk()->disconnectVPN();
        ASSERT_TRUE(waitUntil(isDown, "the disconnect"));
    }

    // The length of devserver's log once everything sent so far is in it: the analytics client has
    // sent what it queued and nothing of the transport is on its way.
    static qsizetype settledLog() {
        EXPECT_TRUE(AnalyticsClient::mainInstance()->flushAndWait(TestSupport::patienceMilliseconds));
        EXPECT_TRUE(TestSupport::waitForIdleTransport());
        EXPECT_TRUE(devserver().logSentinel());
        return devserver().log().size();
    }

    // Everything sent since the entry of the log, once it is all in.
    static Sent sentFrom(qsizetype from) {
        settledLog();
        return sentSince(from);
    }

    // What each session may leave for the next one, made by the account signed in: a Smart Connect
    // with its connection events, whose disconnect event becomes the report's payload; a country
    // picked on Locations that the SDK redials twice (3 attempts); a reconnect after a loss of
    // internet, pressed on the window's sheet.
    void dialWithEvents() {
        AnalyticsTestSupport::allow(kConnectionEvents);
        dialFromLocations(0, quickScript());
        disconnect();
    }
    void dialWithRedials() {
        AnalyticsTestSupport::allow(kConnectionEvents);
        TunnelScript redialled = quickScript();
        redialled.redials = 2;
        dialFromLocations(1, redialled);
        ASSERT_EQ(AppManager::shared().sessionDials().connectionAttempts, 3);
        disconnect();
    }
    void reconnectAfterALossOfInternet() {
        AnalyticsTestSupport::allow(kConnectionEvents);
        TunnelScript lossOfInternet = quickScript();
        lossOfInternet.noInternetAfter = std::chrono::milliseconds(10);
        dialFromLocations(0, lossOfInternet);
        SheetPresenter* sheets = SheetPresenter::forWindow(content->view()->window());
        ASSERT_TRUE(
            waitUntil([sheets] { return qobject_cast<ReconnectAlertController*>(sheets->attachedSheet()); },
                      "the reconnect sheet"));
        simulator()->setScript(quickScript());
        qobject_cast<ReconnectAlertController*>(sheets->attachedSheet())->reconnectButton()->click();
        ASSERT_TRUE(waitUntil(isDown, "the reconnect's disconnect"));
        mainClock().advance(2000);
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; },
                              "the reconnect"));
        ASSERT_TRUE(MixpanelManager::shared().sessionState().isReconnectOnUTB);
        disconnect();
    }

    // What the account's dial sends, in three dials through the screens: the reports of a Smart
    // Connect and its disconnect under a list without the connection events; the attempt count of
    // a country picked on Locations (its connect event and the report before the dial); the
    // reconnect flag of every connection event and report of a Smart Connect.
    QStringList reportsOfASmartConnect() {
        AnalyticsTestSupport::allow(kWithoutConnectionEvents);
        const qsizetype from = settledLog();
        dialFromLocations(0, quickScript());
        disconnect();
        // The reports go out each on its own connection: in any order.
        QStringList names = sentFrom(from).reportNames();
        names.sort();
        return names;
    }
    QStringList attemptsOfACountryDial() {
        AnalyticsTestSupport::allow(kConnectionEvents);
        const qsizetype from = settledLog();
        dialFromLocations(1, quickScript());
        const Sent sent = sentFrom(from);
        disconnect();
        QStringList attempts;
        for (const auto& [name, properties] : sent.events) {
            if (name == QStringLiteral("VPNApp_VPNConnect")) {
                attempts.append(name + ": " + properties.value("App_ConnectionAttempts").toString());
            }
        }
        for (const auto& [name, payload] : sent.reports) {
            if (name == QStringLiteral("beforeConnection")) {
                attempts.append(name + ": " + payload.value("App_ConnectionAttempts").toString());
            }
        }
        return attempts;
    }
    QStringList reconnectFlagsOfASmartConnect() {
        AnalyticsTestSupport::allow(kConnectionEvents);
        const qsizetype from = settledLog();
        dialFromLocations(0, quickScript());
        disconnect();
        const Sent sent = sentFrom(from);
        QStringList flags;
        const auto flagOf = [](const QJsonObject& properties) {
            const QJsonValue flag = properties.value("App_IsReconnectOnUTB");
            return flag.isBool() ? QString::fromLatin1(flag.toBool() ? "true" : "false")
                                 : QStringLiteral("none");
        };
        for (const auto& [name, properties] : sent.events) {
            flags.append(name + ": " + flagOf(properties));
        }
        for (const auto& [name, payload] : sent.reports) {
            flags.append(name + " report: " + flagOf(payload));
        }
        flags.sort(); // the reports go out each on its own connection: in any order
        return flags;
    }

    QPointer<ViewController> content;
};

// The table: three journeys to B's dial (nobody signed in before B; B out and in again; A before
// B), each with what the session before left, against the same dial by B signed in at launch. The
// dials at launch come first: this program's first session is the launch's.
TEST_F(SessionJourneysTest, EachJourneyGivesBsDialWhatBsDialGivesAtLaunch) {
    struct Column {
        const char* name;
        std::function<void()> leave;        // what the session before does
        std::function<QStringList()> probe; // B's dial and what it sent
    };
    const Column columns[] = {
        {"reports of B's dial", [this] { dialWithEvents(); }, [this] { return reportsOfASmartConnect(); }},
        {"B's attempt count", [this] { dialWithRedials(); }, [this] { return attemptsOfACountryDial(); }},
        {"B's reconnect flag", [this] { reconnectAfterALossOfInternet(); },
         [this] { return reconnectFlagsOfASmartConnect(); }},
    };

    // B signed in at launch.
    signedInAtLaunch(kB);
    QList<QStringList> atLaunch;
    for (const Column& column : columns) {
        atLaunch.append(column.probe());
        ASSERT_FALSE(HasFatalFailure()) << column.name;
    }
    // What the dial sends at launch, as the back end's lists ask: every report; one attempt; no
    // reconnect.
    ASSERT_EQ(atLaunch[0], (QStringList{"Disconnected", "afterConnection", "beforeConnection"}));
    ASSERT_EQ(atLaunch[1], (QStringList{"VPNApp_VPNConnect: 1", "beforeConnection: 1"}));
    ASSERT_FALSE(atLaunch[2].isEmpty());
    for (const QString& flag : atLaunch[2]) {
        ASSERT_TRUE(flag.endsWith(": false")) << flag.toStdString();
    }

    struct Journey {
        const char* name;
        std::optional<Account> before; // signed in before B: B, A, or nobody
    };
    const Journey journeys[] = {
        {"nobody, then B", std::nullopt},
        {"B out and in again", kB},
        {"A, then B", kA},
    };
    for (const Journey& journey : journeys) {
        for (int c = 0; c < 3; ++c) {
            const Column& column = columns[c];
            SCOPED_TRACE(std::string(journey.name) + ": " + column.name);
            signOut();
            if (journey.before) {
                signIn(*journey.before);
                ASSERT_FALSE(HasFatalFailure());
                column.leave();
                ASSERT_FALSE(HasFatalFailure());
                signOut();
            }
            signIn(kB);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(column.probe(), atLaunch[c]);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// A request of A that carries no session mark (the device's unregistration at A's sign-out) is held
// by the peer while B signs in, and fails then: through the launch's wiring (the transport's error
// sink, the analytics layer and its client), both tries' error events go out as nobody's, under
// nobody's identity and with nothing of B's, not as B's.
TEST_F(SessionJourneysTest, ASignedOutAccountsFailedRequestIsReportedAsNobodysAfterTheNextSignIn) {
    AnalyticsTestSupport::allow({"VPNApp_ApiError", "VPNApp_Login"});
    signOut();
    signIn(kA);
    ASSERT_FALSE(HasFatalFailure());
    // The sign-out's token is at hand, so that its unregistration goes out at once.
    bool tokenReady = false;
    program().delegate->createAccessToken([&tokenReady] { tokenReady = true; });
    ASSERT_TRUE(waitUntil([&tokenReady] { return tokenReady; }, "an access token"));
    // The unregistration is held and then answered with what no model reads; the rest is accepted.
    RawHttpServer peer;
    peer.setResponder([](const RawRequest& request) {
        const bool unregistration = request.target().endsWith("/devices/unregister");
        return RawHttpServer::Answer{
            unregistration
                ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc")
                : RawHttpServer::jsonReply(R"({"header":{"code":0,"message":""},"body":{}})"),
            false, 0, unregistration};
    });
    EndpointRegistry::setPrimaryBaseURL(peer.baseURL());
    EndpointRegistry::setSecondaryBaseURL(peer.baseURL());
    EndpointRegistry::setCurrentBaseURL(peer.baseURL());
    const auto backToDevserver = qScopeGuard([] {
        TestSupport::resetEndpointsWhenIdle();
        ServiceWireSupport::useDevServer(devserver());
    });

    const qsizetype from = settledLog();
    program().delegate->logoutUserFromApplication();
    ASSERT_TRUE(waitUntil([&peer] { return peer.heldCount() == 1; }, "A's unregistration"));
    signIn(kB, false);
    ASSERT_FALSE(HasFatalFailure());
    // Its first try fails; the second, on the other base address, is held as well and fails too.
    peer.releaseHeld();
    ASSERT_TRUE(waitUntil([&peer] { return peer.heldCount() == 1; }, "the second try"));
    peer.releaseHeld();
    ASSERT_TRUE(TestSupport::waitForIdleTransport());

    const Sent sent = sentFrom(from);
    QList<QJsonObject> errors;
    QStringList identities;
    for (const auto& [name, properties] : sent.events) {
        identities.append(name + ": " + properties.value("distinct_id").toString());
        if (name == QStringLiteral("VPNApp_ApiError")) {
            errors.append(properties);
        }
    }
    // B's login is B's; A's failures, after it, are nobody's.
    EXPECT_EQ(identities, (QStringList{"VPNApp_Login: 5353", "VPNApp_ApiError: -1", "VPNApp_ApiError: -1"}));
    for (const QJsonObject& error : errors) {
        EXPECT_TRUE(error.value("App_APIUrl").toString().endsWith("/devices/unregister"));
        for (const char* ofB : {"App_UserClientId", "App_UserEmail", "App_Username"}) {
            EXPECT_FALSE(error.contains(QLatin1String(ofB))) << ofB;
        }
    }
}

} // namespace
