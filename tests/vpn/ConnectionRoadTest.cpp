// The road of a connection through the connection manager and the simulated tunnel: what each of
// the SDK's reports leaves in the defaults store, the analytics layer and the connection phase; the
// redial after a drop, the failover through the hosts of a purpose choice, the cancel, the reconnect
// after a loss of internet; the connection reports on devserver's wire; the notification texts and
// the prompts after a connection.
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "LogCapture.h"
#include "QuickTunnelScript.h"
#include "TestSupport.h"
#include "api/AccessTokenState.h"
#include "api/EndpointRegistry.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigEntity.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Failovers.h"
#include "store/entities/Country_Protocols.h"
#include "store/entities/Failovers.h"
#include "store/entities/Protocol_Failovers.h"
#include "vpn/AppManager.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/ConnectionCutOff.h"
#include "vpn/ConnectionPrompts.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using TestSupport::waitUntil;
using Phase = ConnectionPhase;
using Phases = std::vector<ConnectionPhase>;

namespace {

// The analytics layer as a list of what the manager did to it.
class FakeAnalytics : public ConnectionAnalytics {
public:
    // The seconds are kept as an optional, so a test can tell a missing measurement from one of
    // zero.
    void markConnectionUp(const QDateTime&, std::optional<double> sdkSeconds) override {
        calls << QStringLiteral("up");
        sdkTotal = sdkSeconds;
    }
    void markCancelledDialEnded(double) override { calls << QStringLiteral("cancelledEnded"); }
    void markConnectionEnded(const QDateTime&) override { calls << QStringLiteral("ended"); }
    void markReconnectOnLossOfInternet() override { calls << QStringLiteral("reconnectOnUTB"); }
    void trackConnected() override { calls << QStringLiteral("VPNConnected"); }
    void trackConnectionCancelled() override { calls << QStringLiteral("VPNConnectionCancelled"); }
    // The flag is printed as a number, so a manual disconnect reads "manually=1" and a drop
    // "manually=0".
    void trackDisconnected(bool manually) override {
        calls << QStringLiteral("VPNDisconnected manually=%1").arg(manually);
    }
    // Message, code and flag are joined in this order. A message that already ends in its code
    // shows it twice, as in "(5001). 5001 shown=1".
    void trackUnableToConnect(const QString& message, qint64 code, bool shownToUser) override {
        calls << QStringLiteral("VPNUnableToConnect %1 %2 shown=%3").arg(message).arg(code).arg(shownToUser);
    }
    void trackUnableToBrowse(const QString& message) override {
        calls << QStringLiteral("VPNUnableToBrowse %1").arg(message);
    }
    // Handed out as the test set it; the wire tests find it again as the payload of a report.
    QVariantMap connectionDetailDict() const override { return dict; }

    // Only the events, without the timing points.
    QStringList events() const {
        QStringList found;
        for (const QString& call : calls) {
            // The track calls are recorded under names that begin with VPN and the mark calls are
            // not, so the prefix separates them. A new fake event has to keep to this or events()
            // will miss it.
            if (call.startsWith(QLatin1String("VPN"))) {
                found << call;
            }
        }
        return found;
    }

    QStringList calls;
    std::optional<double> sdkTotal;
    QVariantMap dict;
};

// The window and the desktop as a record of the sheets and notifications asked for.
class FakePrompts : public ConnectionPrompts {
public:
    // The completion is kept so that a test can play the user later, at a moment of its choosing,
    // by calling it with the number of the answer.
    struct Sheet {
        QString kind;
        QString title;
        QString message;
        SheetCompletion completion;
    };
    // The defaulted comparison lets whole vectors of notices be compared, delay included.
    struct Notice {
        QString title;
        QString text;
        int delay;
        bool operator==(const Notice&) const = default;
    };

    bool hasMainWindowController() const override { return hasWindow; }
    void showRatingAlert(const QString& title, const QString& message, const QVariantMap&,
                         SheetCompletion completion) override {
        sheets.push_back({QStringLiteral("rating"), title, message, std::move(completion)});
    }
    using ConnectionPrompts::showCustomAlert;
    // The outside text is recorded in its raw form. The using-declaration above keeps the base
    // class's overloads of this name visible, which this override would otherwise hide.
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap&,
                         SheetCompletion completion) override {
        sheets.push_back({QStringLiteral("custom"), title, message.rawString(), std::move(completion)});
    }
    void showReconnectAlert(SheetCompletion completion) override {
        sheets.push_back({QStringLiteral("reconnect"), {}, {}, std::move(completion)});
    }
    // Recorded as a sheet of its own kind, without a completion, so that a test can check that it
    // came just before the reconnect sheet.
    void endRatingAndCustomAlertSheets() override {
        sheets.push_back({QStringLiteral("end-rating-and-custom"), {}, {}, {}});
    }
    // The request is recorded even without a window; the return value then says that no sheet was
    // begun.
    bool beginStartPageSheet() override {
        sheets.push_back({QStringLiteral("start-page"), {}, {}, {}});
        return hasWindow;
    }
    void openInBrowser(const QString& address) override { opened << address; }
    void deliverUserNotification(const QString& title, const QString& text, int delay) override {
        notices.push_back({title, text, delay});
    }
    QList<FeedbackPolicy> totalPolicies() const override { return policies; }

    QStringList kinds() const {
        QStringList found;
        for (const Sheet& sheet : sheets) {
            found << sheet.kind;
        }
        return found;
    }

    bool hasWindow = true;
    std::vector<Sheet> sheets;
    std::vector<Notice> notices;
    QStringList opened;
    QList<FeedbackPolicy> policies;
};

// Stands in for the cut-off rules. It counts the dials it is told of, while the test decides
// beforehand whether the count wraps and which dates apply.
class FakeCutOff : public ConnectionCutOff {
public:
    bool incrementConnectionCount() override {
        ++count;
        return wraps;
    }
    std::optional<QDateTime> preCutOffDate() const override { return preCutOff; }
    bool isInPreCutOffPeriod() const override { return inPreCutOff; }

    int count = 0;
    bool wraps = false;
    std::optional<QDateTime> preCutOff;
    bool inPreCutOff = false;
};

// The program's folders and a small catalogue: country 7 ("td") with protocol 1, and four failover
// hosts of that country and protocol, one of them without a host name.
struct Catalogue {
    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    // Members are destroyed in reverse order, so the country and the store go before the temporary
    // folders declared above them are deleted.
    std::unique_ptr<ObjectStoreStack> stack;
    std::shared_ptr<Countries> chad;
};

// The instance is made on first use, which is the environment's SetUp, and lives until the process
// ends. The tests share its store and country object.
Catalogue& catalogue() {
    static Catalogue instance;
    return instance;
}

class RoadEnvironment : public testing::Environment {
public:
    void SetUp() override {
        Catalogue& c = catalogue();
        // The folders are redirected before the store stack is created, so that paths taken from
        // these variables lead into the temporary folders and not into the user's own.
        qputenv("XDG_CONFIG_HOME", c.configHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", c.dataHome.path().toUtf8());
        c.stack = std::make_unique<ObjectStoreStack>();
        ObjectStoreStack::setApplication(c.stack.get());
        ObjectContext& context = *c.stack->managedObjectContext();
        c.chad = context.insertNewObject<Countries>();
        c.chad->set_country_id(7);
        c.chad->set_country_name(GatedText::name(QStringLiteral("Chad")));
        c.chad->set_slug(GatedText::identifier(QStringLiteral("td")));
        auto offer = context.insertNewObject<Country_Protocols>();
        offer->set_country_protocol_id(7);
        offer->set_country_id(7);
        offer->set_protocol_id(1);
        // The ids deliberately run against the names: in id order the hosts would be c, a, b, so a
        // failover that yields a, b, c must have sorted by name.
        const std::vector<std::pair<int, std::optional<QString>>> hosts = {
            {1, QStringLiteral("c.td.example")},
            {2, std::nullopt},
            {3, QStringLiteral("a.td.example")},
            {4, QStringLiteral("b.td.example")}};
        for (const auto& [id, host] : hosts) {
            auto failover = context.insertNewObject<Failovers>();
            failover->set_failover_id(qint16(id));
            failover->set_failover(host ? std::optional(GatedText::address(*host)) : std::nullopt);
            // Each host gets two link rows, one to country 7 and one to protocol 1, so it belongs
            // to the choice whichever way it is looked up.
            auto byCountry = context.insertNewObject<Country_Failovers>();
            byCountry->set_country_failover_id(qint16(id));
            byCountry->set_country_id(7);
            byCountry->set_failover_id(qint16(id));
            auto byProtocol = context.insertNewObject<Protocol_Failovers>();
            byProtocol->set_protocol_failover_id(qint16(id));
            byProtocol->set_protocol_id(1);
            byProtocol->set_failover_id(qint16(id));
        }
        ASSERT_TRUE(context.save());
    }
};

// Registered during static initialisation, before the tests are run. The framework takes ownership
// of the environment, so nothing here deletes it.
[[maybe_unused]] const auto* const environment = testing::AddGlobalTestEnvironment(new RoadEnvironment);

// The stored values that SetUp removes before a test. A test that stores a further key should add
// it here, or the value leaks into the next one. The running total of connections is not in the
// list, so tests compare it with a value read at their start.
const QStringList kKeys = {"iClientId",
                           "selected_country_automatic",
                           "selected_country_id",
                           "selected_channel_id",
                           "selected_server_type",
                           "selected_protocol_id",
                           "selected_country_flag",
                           "App_SelectedPurpose",
                           "App_IsSecureDownloadingEnabled",
                           "setting_redial_check",
                           "ip_Address_Value",
                           "App_ServerIP",
                           "dont_show_rating_alert_again",
                           "App_IsStartPagePopupShown",
                           "App_IsRedirectedToStartPage",
                           "App_IsDoNotShowStartPagePopup",
                           "selected_channel_name",
                           "selected_channel_url",
                           "timerStartDate",
                           "isTimerRunning"};

void store(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        UserDefaults::standard().set(it.key(), it.value());
    }
}

class ConnectionRoadTest : public testing::Test {
protected:
    // The manager, the defaults store and the tunnel are shared by the whole process, so whatever
    // an earlier test may have left in them is put back here before the new choice is stored.
    void SetUp() override {
        for (const QString& key : kKeys) {
            UserDefaults::standard().remove(key);
        }
        GlobalConfig::resetToDefaults();
        manager.setAnalytics(&analytics);
        manager.setPrompts(&prompts);
        manager.setCutOff(&cutOff);
        // With the manual clock, delayed work such as a redial waits until a test advances the
        // time, so the delays can be checked to the millisecond without waiting for them.
        manager.setClock(clock);
        manager.isCancelledManually = false;
        manager.sessionDials().connectionAttempts = 1;
        manager.canShowStartPagePopup = true;
        manager.connectionObject = {};
        // The SDK is set up before its shared tunnel is fetched. The cast below then yields null,
        // and stops the test, if the engine is not the simulator.
        manager.setUpVPNSDK();
        sdk = TunnelManager::sharedInstance();
        ASSERT_TRUE(sdk);
        simulator = qobject_cast<TunnelSimulator*>(sdk->engine());
        ASSERT_TRUE(simulator);
        simulator->setScript(quickScript());
        // A test that held its dial leaves the simulator holding; without this the next test's
        // dial would stay in progress and never report.
        simulator->holdDials(false);
        MainScreenSwitch::setHandler([this](Phase phase) { phases.push_back(phase); });
        // A Country choice of a signed-in user, restorable by the redial.
        store({{"iClientId", qint64(1234)},
               {"selected_protocol_id", 1},
               {"selected_country_id", 7},
               {"selected_server_type", "Country"}});
    }

    void TearDown() override {
        // Leave the tunnel down for the next test, and the manager without this test's fakes.
        if (sdk->getCurrentVPNStatus() != TunnelStatus::Disconnected &&
            sdk->getCurrentVPNStatus() != TunnelStatus::Idle) {
            // Taken away first, so that the phases caused by this clean-up are not recorded.
            MainScreenSwitch::setHandler({});
            sdk->cancelVPN();
            EXPECT_TRUE(waitUntil([this] {
                return sdk->getCurrentVPNStatus() == TunnelStatus::Disconnected ||
                       sdk->getCurrentVPNStatus() == TunnelStatus::Idle;
            }));
            // Lets work queued by the cancel run while the fakes are still in place.
            QCoreApplication::processEvents();
        }
        MainScreenSwitch::setHandler({});
        // The manager outlives the fixture, whereas the fakes are members of it, so the pointers
        // have to be withdrawn before they dangle.
        manager.setAnalytics(nullptr);
        manager.setPrompts(nullptr);
        manager.setCutOff(nullptr);
        manager.setClock(Clock::system());
        // The observers' callbacks refer to locals of the test body, which has already ended by
        // now.
        NotificationCenter::defaultCenter().removeObserver(&observer);
        GlobalConfig::resetToDefaults();
    }

    // The connecting screen's part: the choice is restored and dialled.
    void connectChosenCountry(const TunnelScript& script) {
        // The script is set before the dial that plays it, and it stays in force for later dials,
        // such as those to failover hosts.
        simulator->setScript(script);
        manager.connectWithLastSelection();
        dial(TunnelProperties::initWithCountry(TunnelCountry(QStringLiteral("td")), TunnelProtocol("ikev2")));
    }
    // Plays the connecting screen's last step. The credential is set anew before each connect, so
    // the failover and repeat dials of the tests need no preparation.
    void dial(const TunnelProperties& properties) {
        sdk->setTunnelCredential(
            TunnelCredential::initWithUsername(QStringLiteral("user"), QStringLiteral("pw")));
        sdk->connectWithProperties(properties, {}, {});
    }
    // Waits for at least this many phases since the list was last cleared. It says nothing about
    // which ones, so callers compare the list or its last entry afterwards.
    [[nodiscard]] bool waitForPhases(size_t count) {
        return waitUntil([&] { return phases.size() >= count; });
    }
    // The country reads "Anonymous" while there is no connection and changes once the location has
    // been handled, even a failed one. Waiting for it therefore covers the address and the country
    // too, which the Connected phase alone would not promise.
    [[nodiscard]] bool waitConnected() {
        return waitUntil(
            [&] { return manager.afterConnectionCountry.rawString() != QStringLiteral("Anonymous"); });
    }

    AppManager& manager = AppManager::shared();
    FakeAnalytics analytics;
    FakePrompts prompts;
    FakeCutOff cutOff;
    ManualClock clock;
    QObject observer;
    TunnelManager* sdk = nullptr;
    TunnelSimulator* simulator = nullptr;
    Phases phases;
};

TEST_F(ConnectionRoadTest, AConnectionCountsOnceAndKeepsItsAddressAndEvents) {
    // The total carries over from earlier tests in the same process, so the expectations are
    // relative to this value.
    const qint64 before = manager.totalNumberofConnections.value_or(0);
    connectChosenCountry(quickScript());
    ASSERT_TRUE(waitConnected());

    EXPECT_EQ(phases, (Phases{Phase::Connecting, Phase::Connected}));
    EXPECT_TRUE(isVPNConnected());
    EXPECT_EQ(manager.isNewConnection, true);
    EXPECT_EQ(manager.totalNumberofConnections, before + 1);
    EXPECT_EQ(UserDefaults::standard().integer("total_number_of_connections"), before + 1);
    EXPECT_EQ(UserDefaults::standard().string("ip_Address_Value"), QStringLiteral("203.0.113.10"));
    EXPECT_EQ(UserDefaults::standard().string("App_ServerIP"), QStringLiteral("203.0.113.10"));
    EXPECT_EQ(manager.afterConnectionCountry.rawString(), QStringLiteral("Netherlands"));
    EXPECT_EQ(manager.afterConnectionIso.rawString(), QStringLiteral("ic_globe")); // no flag stored
    // Only the first two calls are compared, to show that the connection is marked as up before
    // the event is sent.
    EXPECT_EQ(analytics.calls.mid(0, 2), (QStringList{"up", "VPNConnected"}));
    ASSERT_TRUE(analytics.sdkTotal.has_value());
    EXPECT_GE(*analytics.sdkTotal, 0.0);
    EXPECT_EQ(cutOff.count, 1); // the dial was counted once, on its connecting report
    // The start-page flags after a connection: not shown, not redirected, may be shown.
    EXPECT_FALSE(UserDefaults::standard().boolValue("App_IsStartPagePopupShown"));
    EXPECT_FALSE(UserDefaults::standard().boolValue("App_IsRedirectedToStartPage"));
    EXPECT_TRUE(UserDefaults::standard().boolValue("App_IsDoNotShowStartPagePopup"));

    // The disconnect does not count; a second connection does.
    sdk->disconnectVPN();
    // The third phase is the Idle that follows Connecting and Connected.
    ASSERT_TRUE(waitForPhases(3));
    EXPECT_EQ(manager.totalNumberofConnections, before + 1);
    EXPECT_EQ(phases.back(), Phase::Idle);
    EXPECT_FALSE(isVPNConnected());
    EXPECT_EQ(manager.afterConnectionCountry.rawString(), QStringLiteral("Anonymous"));
    EXPECT_EQ(analytics.events(), (QStringList{"VPNConnected", "VPNDisconnected manually=1"}));
    EXPECT_FALSE(UserDefaults::standard().contains("timerStartDate"));
    // The start date is gone after the disconnect, but the running flag is still stored as a bool.
    EXPECT_TRUE(UserDefaults::standard().holdsBool("isTimerRunning"));

    connectChosenCountry(quickScript());
    ASSERT_TRUE(waitConnected());
    // Two connections and one disconnect add up to 2, so the disconnect added nothing.
    EXPECT_EQ(UserDefaults::standard().integer("total_number_of_connections"), before + 2);
}

TEST_F(ConnectionRoadTest, ALocationWithoutAnAddressReadsAsNoAddress) {
    // With a flag stored, the first case shows its code as the icon. The failed look-up falls back
    // to the globe in spite of it, so that icon follows from the missing location.
    store({{"selected_country_flag", "td"}});
    struct Case {
        const char* what;
        std::optional<TunnelLocation> location;
        QString address;
        QString country;
        QString iso;
    };
    TunnelLocation germany = TunnelScript::defaultLocation();
    germany.ip = QStringLiteral("198.51.100.7");
    germany.country = TunnelCountry(QStringLiteral("de"), QStringLiteral("Germany"));
    const Case cases[] = {
        {"a located address", germany, "198.51.100.7", "Germany", "td"},
        {"a failed look-up", std::nullopt, "---.---.---", "Automatic", "ic_globe"},
    };
    for (const Case& c : cases) {
        // Starts the count afresh, so that the wait for three phases below covers this case's own
        // Connecting, Connected and Idle.
        phases.clear();
        TunnelScript script = quickScript();
        script.location = c.location;
        connectChosenCountry(script);
        ASSERT_TRUE(waitConnected()) << c.what;
        EXPECT_EQ(UserDefaults::standard().string("ip_Address_Value"), c.address) << c.what;
        EXPECT_EQ(manager.afterConnectionCountry.rawString(), c.country) << c.what;
        EXPECT_EQ(manager.afterConnectionIso.rawString(), c.iso) << c.what;
        sdk->disconnectVPN();
        // Besides ending the case, the disconnect puts the country back to "Anonymous"; otherwise
        // the next case's waitConnected() would return at once.
        ASSERT_TRUE(waitForPhases(3)) << c.what;
    }
}

TEST_F(ConnectionRoadTest, ADropRedialsOnlyWhenTheSettingIsOn) {
    struct Case {
        const char* what;
        std::optional<bool> redial;
        Phases afterDrop;
        bool redials;
    };
    // A setting that was never stored is not quite the same as one that is off: neither redials,
    // but the first requests Idle twice after the drop and the second once.
    const Case cases[] = {
        {"setting never stored",
         std::nullopt,
         {Phase::Connecting, Phase::Connected, Phase::Idle, Phase::Idle},
         false},
        {"setting off", false, {Phase::Connecting, Phase::Connected, Phase::Idle}, false},
        {"setting on", true, {Phase::Connecting, Phase::Connected, Phase::Idle}, true},
    };
    for (const Case& c : cases) {
        phases.clear();
        analytics.calls.clear();
        // Removed for every case, so that the one without a value really finds none and not the
        // value of the case before.
        UserDefaults::standard().remove("setting_redial_check");
        if (c.redial) {
            store({{"setting_redial_check", *c.redial}});
        }
        TunnelScript script = quickScript();
        script.dropAfter = std::chrono::milliseconds(10);
        connectChosenCountry(script);
        // The two events are the connection and its drop, so both have been handled once the count
        // is reached.
        ASSERT_TRUE(waitUntil([&] { return analytics.events().size() == 2; })) << c.what;
        EXPECT_EQ(analytics.events().last(), QStringLiteral("VPNDisconnected manually=0")) << c.what;
        EXPECT_EQ(phases, c.afterDrop) << c.what;
        // A scheduled redial is the one thing that may be waiting on the manual clock here.
        EXPECT_EQ(clock.pendingCount(), c.redials ? 1 : 0) << c.what;

        // The redial comes 1.0 s after the drop, not before.
        clock.advance(999);
        EXPECT_EQ(phases, c.afterDrop) << c.what;
        // 999 ms and this last one make exactly the 1000 ms of the delay, so the redial is due now
        // and was not due a moment earlier.
        clock.advance(1);
        if (c.redials) {
            // The redial adds Connecting and no more, because the test does not play the
            // connecting screen's part and dials nothing after it.
            Phases redialled = c.afterDrop;
            redialled.push_back(Phase::Connecting);
            EXPECT_EQ(phases, redialled) << c.what;
            // Compares pointers: the redial has restored the very country object of the catalogue,
            // found again through the stored id 7.
            EXPECT_EQ(manager.connectionObject.selectedCountry, catalogue().chad) << c.what;
        } else {
            EXPECT_EQ(phases, c.afterDrop) << c.what;
        }
    }
}

TEST_F(ConnectionRoadTest, APurposeDialFailsOverThroughEveryHostAndThenGoesIdle) {
    // Replaces the Country type stored by SetUp; the country and protocol stay, and they determine
    // the failover hosts.
    store({{"selected_server_type", "Purpose"}});
    QStringList posted;
    // Closes the loop of the failover: a failed dial makes the manager post the next host, this
    // callback dials it, and that dial fails in turn, until no host is left.
    NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("Connecting_Failover"), [&](const Notification& notification) {
            const QString host = notification.userInfo.value(QStringLiteral("failoverServer")).toString();
            posted << host;
            // The connecting screen's part: dial the failover host.
            dial(TunnelProperties::initWithDedicatedHostName(host, TunnelProtocol("ikev2")));
        });
    TunnelScript script = quickScript();
    script.dialOutcome = TunnelScript::DialOutcome::DialError;
    // The error belongs to the script, not to a host, so the first dial and the dials to all three
    // hosts end the same way.
    script.errorCode = 5001;
    connectChosenCountry(script);

    ASSERT_TRUE(waitForPhases(2));
    // Every host in name order, the one without a name left out; then the attempt ends.
    EXPECT_EQ(posted, (QStringList{"a.td.example", "b.td.example", "c.td.example"}));
    // Three failover dials leave no phase of their own: the screen stays at Connecting until the
    // last host has failed.
    EXPECT_EQ(phases, (Phases{Phase::Connecting, Phase::Idle}));
    // The count starts at 1 for the first dial and grows by one for each of the three hosts, which
    // gives 4.
    EXPECT_EQ(manager.sessionDials().connectionAttempts, 4);
    // A purpose choice fails over without the unable-to-connect event.
    EXPECT_TRUE(analytics.events().isEmpty());

    // A new attempt starts again from the first host.
    posted.clear();
    phases.clear();
    // Puts the count back from 4 to the 1 that SetUp gives a fresh attempt.
    manager.sessionDials().connectionAttempts = 1;
    connectChosenCountry(script);
    ASSERT_TRUE(waitForPhases(2));
    EXPECT_EQ(posted, (QStringList{"a.td.example", "b.td.example", "c.td.example"}));
}

TEST_F(ConnectionRoadTest, DialErrorsOfOtherChoicesAndTheTestedCodes) {
    struct Case {
        const char* what;
        int code;
        QStringList events;
    };
    const Case cases[] = {
        {"a country choice reports the error",
         5001,
         {"VPNUnableToConnect Unable to connect to the VPN server (5001). 5001 shown=1"}},
        {"5039 ends at once", 5039, {}},
        {"5041 ends at once", 5041, {}},
        {"5043 ends at once", 5043, {}},
    };
    for (const Case& c : cases) {
        phases.clear();
        analytics.calls.clear();
        // Starts at 3 so that a reset is visible: the reported error 5001 brings the count back to
        // 1, while the three codes that end at once leave it at 3.
        manager.sessionDials().connectionAttempts = 3;
        TunnelScript script = quickScript();
        script.dialOutcome = TunnelScript::DialOutcome::DialError;
        script.errorCode = c.code;
        // The message is given only to the case that reports it; the others send no event in which
        // a text could appear.
        script.errorMessage =
            c.code == 5001 ? QStringLiteral("Unable to connect to the VPN server (5001).") : QString();
        connectChosenCountry(script);
        ASSERT_TRUE(waitForPhases(2)) << c.what;
        EXPECT_EQ(phases, (Phases{Phase::Connecting, Phase::Idle})) << c.what;
        EXPECT_EQ(analytics.events(), c.events) << c.what;
        EXPECT_EQ(manager.sessionDials().connectionAttempts, c.code == 5001 ? 1 : 3) << c.what;
    }
}

TEST_F(ConnectionRoadTest, ACancelledDialSendsTheCancelEventAndNoReport) {
    simulator->holdDials(true); // the dial stays in progress
    connectChosenCountry(quickScript());
    // The cancel has to meet a dial that is really in progress, so the test waits for the tunnel's
    // own status and not for the screen phase.
    ASSERT_TRUE(waitUntil([&] { return sdk->getCurrentVPNStatus() == TunnelStatus::Connecting; }));
    // Set before the cancel, because the manager reads it when the tunnel reports its end. The
    // manager then clears it itself, as checked below.
    manager.isCancelledManually = true;
    sdk->cancelVPN();
    ASSERT_TRUE(waitForPhases(2));
    EXPECT_EQ(phases, (Phases{Phase::Connecting, Phase::Idle}));
    EXPECT_FALSE(manager.isCancelledManually);
    // The full list of calls is compared, timing points included, so an ordinary "ended" or
    // disconnect event would fail the test.
    EXPECT_EQ(analytics.calls, (QStringList{"cancelledEnded", "VPNConnectionCancelled"}));
    // Nothing waits on the clock, so a cancelled dial has scheduled no redial.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ConnectionRoadTest, TheCutOffCheckRunsOnEveryDialAndPostsWhenTheCountWraps) {
    int checks = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("CHECK_CUT_OFF"),
                                                    [&](const Notification&) { ++checks; });
    struct Case {
        const char* what;
        bool wraps;
        std::optional<QDateTime> preCutOff;
        bool inPeriod;
        int posted;
        QString line;
    };
    // The dates are reckoned from the manual clock that the manager was given, so the cases do not
    // depend on the day the test runs.
    const QDateTime past = clock.now().addDays(-1);
    // The first case has a past date and an active period and lacks only the wrapped count, so it
    // shows that the count comes before the dates. Once it wraps, a date that has been reached
    // posts once, and the period decides which banner is logged.
    const Case cases[] = {
        {"count below the limit", false, past, true, 0, {}},
        {"no announcement", true, std::nullopt, false, 0, {}},
        {"announced for later", true, clock.now().addDays(1), false, 0, {}},
        {"in the pre cut-off period", true, past, true, 1, "show banner with cancel button"},
        {"after the cut-off", true, past, false, 1, "show banner without any button"},
    };
    for (const Case& c : cases) {
        checks = 0;
        cutOff.wraps = c.wraps;
        cutOff.preCutOff = c.preCutOff;
        cutOff.inPreCutOff = c.inPeriod;
        // Created inside the loop, so that a banner line logged for one case cannot be taken for
        // another's.
        LogCapture log;
        // The connecting report is given to the manager directly; no tunnel has to be dialled for
        // this check.
        manager.tunnelManagerDidConnecting(std::nullopt);
        EXPECT_EQ(checks, c.posted) << c.what;
        if (!c.line.isEmpty()) {
            EXPECT_EQ(log.messages(c.line), QStringList{c.line}) << c.what;
        } else {
            EXPECT_TRUE(log.messages("show banner").isEmpty()) << c.what;
        }
    }
}

TEST_F(ConnectionRoadTest, TheConnectedNotificationSaysWhatThePurposeIs) {
    struct Case {
        std::optional<QString> purpose;
        std::optional<bool> secureDownloading;
        QString text; // empty: no notification
    };
    // Secure downloading has its own text only when its switch is stored as true. Off and never
    // stored both fall back to the general text, which also serves a purpose such as Quick Connect
    // that has none of its own.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {"Start Streaming", std::nullopt, "You are now streaming with Tarvo"},
        {"Start Unblocking", std::nullopt, "Unblocking has been enabled"},
        {"Secure Downloading", true, "Secure downloading is now enabled"},
        {"Secure Downloading", false, "You are now securely connected"},
        {"Secure Downloading", std::nullopt, "You are now securely connected"},
        {"Smart Connect", std::nullopt, "Smart connect is now enabled"},
        {"Manual Dialing", std::nullopt, "You are now connected with dedicated server"},
        {"Quick Connect", std::nullopt, "You are now securely connected"},
    };
    for (const Case& c : cases) {
        prompts.notices.clear();
        // Both keys are cleared first, since a case without a value stores nothing and would
        // otherwise inherit the one before.
        UserDefaults::standard().remove("App_SelectedPurpose");
        UserDefaults::standard().remove("App_IsSecureDownloadingEnabled");
        if (c.purpose) {
            store({{"App_SelectedPurpose", *c.purpose}});
        }
        if (c.secureDownloading) {
            store({{"App_IsSecureDownloadingEnabled", *c.secureDownloading}});
        }
        manager.postConnectedNotification();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(prompts.notices.empty());
        } else {
            EXPECT_EQ(prompts.notices, (std::vector<FakePrompts::Notice>{{"Connected", c.text, 2000}}))
                << c.purpose.value_or("-").toStdString();
        }
    }

    // A connection delivers it.
    prompts.notices.clear();
    store({{"App_SelectedPurpose", "Smart Connect"}});
    connectChosenCountry(quickScript());
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(prompts.notices,
              (std::vector<FakePrompts::Notice>{{"Connected", "Smart connect is now enabled", 2000}}));
}

TEST_F(ConnectionRoadTest, ALossOfInternetOffersToReconnectWhichRestartsTheTunnel) {
    TunnelScript script = quickScript();
    script.noInternetAfter = std::chrono::milliseconds(10);
    connectChosenCountry(script);
    // The tunnel connects first and reports the loss 10 ms later, so the sheet's appearance covers
    // both steps.
    ASSERT_TRUE(waitUntil([&] { return prompts.kinds().contains(QStringLiteral("reconnect")); }));
    // Open prompts give way to the reconnect sheet.
    EXPECT_EQ(prompts.kinds().mid(prompts.kinds().size() - 2),
              (QStringList{"end-rating-and-custom", "reconnect"}));
    ASSERT_TRUE(analytics.events().last().startsWith("VPNUnableToBrowse "));

    // Cancel: nothing more.
    const auto answer = prompts.sheets.back().completion;
    // The answer is a copy of the completion, because it is used three times in this test. 0
    // stands for cancel and 1 for reconnect.
    answer(0);
    EXPECT_EQ(sdk->getCurrentVPNStatus(), TunnelStatus::Connected);
    EXPECT_EQ(clock.pendingCount(), 0);

    // Reconnect: the tunnel goes down, and comes back 2.0 s later through the SDK's reconnect.
    phases.clear();
    answer(1);
    ASSERT_TRUE(waitForPhases(1));
    EXPECT_EQ(phases, Phases{Phase::Idle});
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(1999);
    EXPECT_EQ(phases, Phases{Phase::Idle});
    // Swapped before the clock moves on: with the old script the new connection would report a
    // loss of internet again after 10 ms.
    simulator->setScript(quickScript());
    // 1999 ms and this one make the 2000 ms of the delay. No dial() from the fixture is needed
    // here, unlike after a redial, since the SDK repeats its own connection.
    clock.advance(1);
    EXPECT_EQ(phases, (Phases{Phase::Idle, Phase::Connecting}));
    EXPECT_TRUE(analytics.calls.contains("reconnectOnUTB"));
    ASSERT_TRUE(waitForPhases(3));
    EXPECT_EQ(phases.back(), Phase::Connected);

    // The answer of a sheet that comes after the tunnel is gone does nothing.
    sdk->disconnectVPN();
    // The fourth phase since the list was cleared: Idle, Connecting, Connected and now Idle again.
    ASSERT_TRUE(waitForPhases(4));
    answer(1);
    EXPECT_EQ(clock.pendingCount(), 0);
    // Nor is the sheet offered while not connected.
    const size_t sheets = prompts.sheets.size();
    // The report is made by hand while the tunnel is down; the number of sheets must stay as it
    // was.
    manager.tunnelManagerOnUnableToAccessInternet(TunnelError::withCode(5020, "No internet"), std::nullopt);
    EXPECT_EQ(prompts.sheets.size(), sheets);
}

// A sign-out while a redial or a reconnect waits for its delay ends what it was for: when the delay
// is over nothing is dialled, even though another account has signed in meanwhile (its client id
// and choice are stored).
TEST_F(ConnectionRoadTest, AfterASignOutTheRedialAndReconnectTimersDialNothing) {
    struct Case {
        const char* what;
        TunnelScript script;
        int delayMs;
    };
    TunnelScript drop = quickScript();
    drop.dropAfter = std::chrono::milliseconds(10);
    TunnelScript lossOfInternet = quickScript();
    lossOfInternet.noInternetAfter = std::chrono::milliseconds(10);
    const Case cases[] = {{"the redial after a drop", drop, 1000},
                          {"the reconnect after a loss of internet", lossOfInternet, 2000}};
    // Needed by the drop case, which schedules nothing without it. It stays on for the second
    // case, whose delay of 2000 ms belongs to the reconnect.
    store({{"setting_redial_check", true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phases.clear();
        analytics.calls.clear();
        prompts.sheets.clear();
        connectChosenCountry(c.script);
        // Only the loss-of-internet script has this value. Its timer does not start by itself: the
        // sheet has to be answered with reconnect first.
        if (c.script.noInternetAfter) {
            ASSERT_TRUE(waitUntil([&] { return prompts.kinds().contains(QStringLiteral("reconnect")); }));
            prompts.sheets.back().completion(1);
        }
        // The tunnel is down and the timer waits.
        ASSERT_TRUE(waitUntil([&] { return !phases.empty() && phases.back() == Phase::Idle; }));
        // Without a waiting timer the rest would pass without having tested anything.
        ASSERT_EQ(clock.pendingCount(), 1);
        const Phases before = phases;

        // Ends the session between the scheduling and the due time. The stored client id and
        // choice remain, so they cannot be what stops the timer's work.
        AccountSession::end();
        clock.advance(c.delayMs);
        // A dial started by the timer might report through queued events, so these are run before
        // the phases are compared.
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_EQ(phases, before);
        EXPECT_NE(sdk->getCurrentVPNStatus(), TunnelStatus::Connecting);
        EXPECT_NE(sdk->getCurrentVPNStatus(), TunnelStatus::Connected);
        EXPECT_FALSE(analytics.calls.contains(QStringLiteral("reconnectOnUTB")));
    }
}

// The reconnect sheet was offered to the account signed in then: answered after a sign-out, it
// restarts nothing (the tunnel of whoever is signed in now stays up).
TEST_F(ConnectionRoadTest, AReconnectSheetAnsweredAfterASignOutRestartsNothing) {
    TunnelScript script = quickScript();
    script.noInternetAfter = std::chrono::milliseconds(10);
    connectChosenCountry(script);
    ASSERT_TRUE(waitUntil([&] { return prompts.kinds().contains(QStringLiteral("reconnect")); }));
    // From here on any phase would come from the late answer, so the list has to remain empty.
    phases.clear();
    AccountSession::end();
    prompts.sheets.back().completion(1);
    ASSERT_TRUE(TestSupport::processQueuedWork());
    // The same answer with the session still open takes the tunnel down; here it stays connected
    // and no reconnect waits on the clock.
    EXPECT_EQ(sdk->getCurrentVPNStatus(), TunnelStatus::Connected);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(phases.empty());
}

TEST_F(ConnectionRoadTest, TheRatingPromptComesWhenItsPolicyIsDue) {
    prompts.policies = {FeedbackPolicy{}};
    // A policy of 3 is due at the third connection: a total of 1 shows nothing, a total of 3 shows
    // the sheet.
    prompts.policies[0].duration = 3;
    struct Case {
        const char* what;
        qint64 connections;
        int answer;
        QStringList sheets;
        bool dontShowAgain;
    };
    // Closing the sheet or giving a rating stores "don't show again", while the other button,
    // -1002, leaves it unset so that the prompt may return. Only a rating above 3 stars leads on
    // to a second sheet.
    const Case cases[] = {
        {"not due", 1, 0, {}, false},
        {"due, closed", 3, 0, {"rating"}, true},
        {"due, 3 stars or fewer", 3, -1001, {"rating"}, true},
        {"due, the other button", 3, -1002, {"rating"}, false},
        {"due, more than 3 stars", 3, 1, {"rating", "custom"}, true},
    };
    for (const Case& c : cases) {
        prompts.sheets.clear();
        prompts.opened.clear();
        // Removed before each case, since the cases that set it come before others that need the
        // prompt.
        UserDefaults::standard().remove("dont_show_rating_alert_again");
        manager.totalNumberofConnections = c.connections;
        const bool shown = manager.showRatingPromptIfDue();
        EXPECT_EQ(shown, !c.sheets.isEmpty()) << c.what;
        if (shown) {
            // Showing the sheet starts the count over, in memory and in the store, before any
            // answer is given.
            EXPECT_EQ(manager.totalNumberofConnections, 0) << c.what;
            EXPECT_EQ(UserDefaults::standard().integer("total_number_of_connections"), 0) << c.what;
            EXPECT_EQ(prompts.sheets[0].title, QStringLiteral("App Feedback"));
            EXPECT_EQ(prompts.sheets[0].message,
                      QStringLiteral("How Happy and satisfied are you with our services today?"));
            // Called through a copy: a second sheet may make the vector grow and move its
            // elements, and with them the completion that is still running.
            const auto answer = prompts.sheets[0].completion; // the answer may add a sheet
            answer(c.answer);
        }
        EXPECT_EQ(prompts.kinds().filter(QRegularExpression("rating|custom")), c.sheets) << c.what;
        EXPECT_EQ(UserDefaults::standard().boolValue("dont_show_rating_alert_again"), c.dontShowAgain)
            << c.what;
        if (c.answer == 1) {
            EXPECT_EQ(prompts.sheets.back().message,
                      QStringLiteral("Thank you for rating. Please rate us on trust pilot to show support."));
            const auto thanks = prompts.sheets.back().completion;
            // Answering the thank-you sheet with 1 opens one page in the browser.
            thanks(1);
            EXPECT_EQ(prompts.opened.size(), 1);
        }
    }
    prompts.policies.clear();
    // Without a policy there is no count at which the prompt could be due.
    EXPECT_FALSE(manager.showRatingPromptIfDue());
}

TEST_F(ConnectionRoadTest, AChannelChoiceAsksToWatchOtherChoicesGetTheStartPage) {
    store({{"selected_channel_name", "Tarvo TV"}, {"selected_channel_url", "https://tv.example/watch"}});
    // The choice is set on the manager directly, so the prompt can be checked without making a
    // connection.
    manager.connectionObject.selectedServerType = QStringLiteral("Channel");
    EXPECT_TRUE(manager.showChannelPromptIfNeeded());
    EXPECT_TRUE(manager.isChannelPopupShowing);
    ASSERT_EQ(prompts.kinds(), QStringList{"custom"});
    EXPECT_EQ(prompts.sheets[0].title, QStringLiteral("Connected"));
    EXPECT_EQ(prompts.sheets[0].message,
              QStringLiteral("You are now connected with Tarvo. Do you want to watch Tarvo TV?"));
    const auto answer = prompts.sheets[0].completion;
    // The answer both clears the showing flag and opens the stored channel address.
    answer(1);
    EXPECT_FALSE(manager.isChannelPopupShowing);
    EXPECT_EQ(prompts.opened, QStringList{"https://tv.example/watch"});

    // A country choice: the start-page decision instead; with the global switch on, the sheet is
    // begun and its shown flag says so.
    prompts.sheets.clear();
    manager.connectionObject.selectedServerType = QStringLiteral("Country");
    EXPECT_FALSE(manager.showChannelPromptIfNeeded());
    EXPECT_TRUE(prompts.sheets.empty());
    // SetUp removed this key, so holdsBool() shows that the decision wrote a false; the next check
    // alone would also pass for a missing value.
    EXPECT_TRUE(UserDefaults::standard().holdsBool("App_IsStartPagePopupShown"));
    EXPECT_FALSE(UserDefaults::standard().boolValue("App_IsStartPagePopupShown"));
    EXPECT_FALSE(UserDefaults::standard().boolValue("App_IsRedirectedToStartPage"));

    // The switch arrives the way a fetched configuration would, through the parser. SetUp and
    // TearDown put the configuration back to its defaults.
    GlobalConfigEntity().parse({{"showStartPagePopup", true}});
    EXPECT_FALSE(manager.showChannelPromptIfNeeded());
    EXPECT_EQ(prompts.kinds(), QStringList{"start-page"});
    EXPECT_TRUE(manager.isStartPagePopupShown);
    EXPECT_TRUE(UserDefaults::standard().boolValue("App_IsStartPagePopupShown"));
}

// The connection reports on the wire.
class ConnectionReportWireTest : public ConnectionRoadTest {
protected:
    void SetUp() override {
        // The base part goes first: the manager and the stored choice have to be in place before
        // the endpoints are pointed at the local server.
        ConnectionRoadTest::SetUp();
        ASSERT_TRUE(devserver.start());
        EndpointRegistry::resetToDefaults();
        EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true));
        EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false));
        // The current address is set to the primary one, the same that baseURL(true) gave above.
        EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
        AccessTokenState::shared().qrt_tokenType = QStringLiteral("Bearer");
        AccessTokenState::shared().qrt_accessToken = QStringLiteral("test-access-token");
        // A property set whose pretty-printed JSON spans several lines.
        analytics.dict = {{"App_SessionId", "S-1"},
                          {"App_VPNConnectionAttempts", "1"},
                          {"App_IsDialedWithFailOver", false}};
    }
    void TearDown() override {
        // The tunnel is taken down before the endpoints and the token are reset, so what it still
        // causes does not run against cleared settings.
        ConnectionRoadTest::TearDown();
        TestSupport::resetEndpointsWhenIdle();
        AccessTokenState::shared().qrt_tokenType.clear();
        AccessTokenState::shared().qrt_accessToken.clear();
    }

    // Reads the server's log afresh on every call and keeps the bodies in the order of arrival,
    // which makes this usable inside a wait. Requests to other paths are skipped.
    QList<QJsonObject> reports() const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path").toString() == QLatin1String("/api/network-monitoring")) {
                found << entry.value("body").toObject();
            }
        }
        return found;
    }
    QStringList reportedEvents() const {
        QStringList events;
        for (const QJsonObject& body : reports()) {
            events << body.value("sEventName").toString();
        }
        return events;
    }

    // One connection, cancelled dial included: the screen's report, a dial, a disconnect, then a
    // cancelled dial. reportsBeforeDisconnect: how many reports to see arrive before the disconnect
    // (each report is a request of its own, so two in flight at once may arrive in either order).
    void connectDisconnectAndCancel(int reportsBeforeDisconnect = 0) {
        manager.sendConnectionDetail(QStringLiteral("beforeConnection"));
        connectChosenCountry(quickScript());
        ASSERT_TRUE(waitConnected());
        // With the default of 0 this passes at once, which suits the test where no report is
        // expected.
        ASSERT_TRUE(waitUntil([&] { return reports().size() >= reportsBeforeDisconnect; }));
        sdk->disconnectVPN();
        // Three phases for the finished connection, then two more, Connecting and Idle, for the
        // cancelled dial; hence the 5 awaited at the end.
        ASSERT_TRUE(waitForPhases(3));
        simulator->holdDials(true); // the dial stays in progress
        connectChosenCountry(quickScript());
        ASSERT_TRUE(waitUntil([&] { return sdk->getCurrentVPNStatus() == TunnelStatus::Connecting; }));
        manager.isCancelledManually = true;
        sdk->cancelVPN();
        ASSERT_TRUE(waitForPhases(5));
    }

    DevServerProcess devserver;
};

TEST_F(ConnectionReportWireTest, TheReportsGoOutInTheirOrderWhenTheSwitchIsOn) {
    GlobalConfigEntity().parse({{"sendEventToNetworkFramework", true}});
    // The 2 are the reports before and after the connection, so "Disconnected" is sent only once
    // both have arrived.
    connectDisconnectAndCancel(2);
    // A last report as a sentinel: the cancel sent none before it.
    manager.sendConnectionDetail(QStringLiteral("beforeConnection"));
    // The fourth report is the sentinel. Had the cancelled dial sent one of its own, it would show
    // up in the list compared next.
    ASSERT_TRUE(waitUntil([&] { return reports().size() >= 4; }));
    EXPECT_EQ(reportedEvents(),
              (QStringList{"beforeConnection", "afterConnection", "Disconnected", "beforeConnection"}));

    const QJsonObject body = reports().first();
    EXPECT_EQ(body.value("iClientId").toInteger(), 1234);
    EXPECT_EQ(body.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_EQ(body.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_FALSE(body.value("sDateTime").toString().isEmpty());
    EXPECT_FALSE(body.value("sSignature").toString().isEmpty());
    const QString payload = body.value("sPayload").toString();
    // The line breaks of the indented JSON are taken out before sending. What remains is still
    // valid JSON, and the next check parses it back into the original map.
    EXPECT_FALSE(payload.contains(QLatin1Char('\n')));
    EXPECT_EQ(QJsonDocument::fromJson(payload.toUtf8()).object().toVariantMap(), analytics.dict);
}

// A report is made by the session current when it is made, with the payload the analytics layer
// has for that session: one made after a sign-out, or after a sign-in, is that session's and goes
// out, whatever the session before left.
TEST_F(ConnectionReportWireTest, AReportIsTheSessionsItIsMadeIn) {
    GlobalConfigEntity().parse({{"sendEventToNetworkFramework", true}});
    AccountSession::end();
    analytics.dict = {{"App_SessionId", "after the sign-out"}};
    // The payload is taken when the report is made: the map is changed again right after the
    // sign-in, yet this report must arrive with the earlier value.
    manager.sendConnectionDetail(QStringLiteral("Disconnected"));
    AccountSession::beginAccount();
    analytics.dict = {{"App_SessionId", "after the sign-in"}};
    manager.sendConnectionDetail(QStringLiteral("beforeConnection"));
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 2; }));
    EXPECT_EQ(reportedEvents(), (QStringList{"Disconnected", "beforeConnection"}));
    // The four spaces are the indentation of the JSON text, left behind when its line breaks were
    // removed.
    EXPECT_EQ(reports()[0].value("sPayload").toString(), R"({    "App_SessionId": "after the sign-out"})");
    EXPECT_EQ(reports()[1].value("sPayload").toString(), R"({    "App_SessionId": "after the sign-in"})");
}

TEST_F(ConnectionReportWireTest, NoReportGoesOutWhenTheSwitchIsOff) {
    connectDisconnectAndCancel();
    // The sentinel goes out with the switch on: it is the only report.
    GlobalConfigEntity().parse({{"sendEventToNetworkFramework", true}});
    manager.sendConnectionDetail(QStringLiteral("Disconnected"));
    // Waiting for the sentinel gives an unwanted earlier report the chance to appear; a mere check
    // that the log is empty could pass before one arrived.
    ASSERT_TRUE(waitUntil([&] { return !reports().isEmpty(); }));
    EXPECT_EQ(reportedEvents(), QStringList{"Disconnected"});
}

} // namespace
