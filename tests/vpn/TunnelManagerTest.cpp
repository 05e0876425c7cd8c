// The SDK front over the simulated tunnel: the order of the reports, their thread, and that none
// of them runs inside the call that caused it.
#include "vpn/tunnelsdk/TunnelManager.h"

#include "QuickTunnelScript.h"
#include "TestSupport.h"
#include "vpn/tunnelsdk/TunnelFramework.h"
#include "vpn/tunnelsdk/TunnelManagerDelegate.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using TestSupport::waitUntil;

namespace {

// The thread that owns the QCoreApplication object counts as the main thread, so an application
// must exist before this is called.
bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// One report as the caller saw it, with the manager's state at that moment.
struct Report {
    QString name;
    // The tests here expect statuses from 0 to 3, so -1 marks a report whose status was never
    // filled in.
    int status = -1;
    bool hasConnectedTime = false;
    std::optional<TunnelConnectionDetails> details;
    std::optional<TunnelError> error;
    std::optional<TunnelLocation> location;
    std::optional<QString> message;
};

// Puts delegate callbacks and the answers of the dial blocks into one list in order of arrival, so
// that a test can compare a whole sequence with names() and then look at single reports. Each
// report also passes the thread and re-entrancy checks in add().
class Recorder : public TunnelManagerDelegate {
public:
    // Borrowed from the fixture. It must be set before the first report arrives, because add()
    // reads the status and the connected time through it.
    TunnelManager* manager = nullptr;
    // Above zero while dial() or call() is running a call to the manager. add() expects zero, so a
    // report delivered before such a call returns fails the test.
    int insideCall = 0;
    std::vector<Report> reports;
    // Runs inside tunnelManagerDidConnect, to see what a caller's own calls there lead to.
    std::function<void()> onConnect;

    // The status and connected time are read here, at delivery, and not when the test looks at the
    // report. A "connecting" report therefore keeps status 2 even though the manager has long
    // moved on to 3 when the test checks it.
    void add(const QString& name, const std::optional<TunnelConnectionDetails>& details = std::nullopt,
             const std::optional<TunnelError>& error = std::nullopt,
             const std::optional<TunnelLocation>& location = std::nullopt,
             const std::optional<QString>& message = std::nullopt) {
        EXPECT_TRUE(onMainThread()) << qPrintable(name) << " off the main thread";
        EXPECT_EQ(insideCall, 0) << qPrintable(name) << " ran inside a call to the manager";
        Report report;
        report.name = name;
        report.status = manager->getCurrentVPNStatus();
        report.hasConnectedTime = manager->getConnectedTime().has_value();
        report.details = details;
        report.error = error;
        report.location = location;
        report.message = message;
        reports.push_back(std::move(report));
    }

    QStringList names() const {
        QStringList list;
        for (const Report& report : reports) {
            list << report.name;
        }
        return list;
    }
    // Searches from the newest report back and gives null if there is none of that name. The
    // pointer leads into the vector, so the next report may invalidate it: use it before
    // processing events again, or look it up anew.
    const Report* last(const QString& name) const {
        for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
            if (it->name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    // Whole names are compared, so "connect" counts neither "connecting" nor "disconnect".
    int count(const QString& name) const { return int(names().count(name)); }

    // Reaches the recorder although the delegate is set only after the manager has been
    // constructed, so this report has to be delivered later, from the event loop.
    void tunnelManagerDidInitialized(TunnelManager* from) override {
        EXPECT_EQ(from, manager);
        add(QStringLiteral("initialized"));
    }
    void tunnelManagerDidConnecting(const std::optional<TunnelConnectionDetails>& details) override {
        add(QStringLiteral("connecting"), details);
    }
    void tunnelManagerDidConnect(const std::optional<TunnelConnectionDetails>& details) override {
        add(QStringLiteral("connect"), details);
        // Called after the report is stored, so "connect" stands in the list before anything the
        // hook leads to.
        if (onConnect) {
            onConnect();
        }
    }
    void tunnelManagerDidDisconnect(const std::optional<TunnelConnectionDetails>& details) override {
        add(QStringLiteral("disconnect"), details);
    }
    void tunnelManagerOnRedialing(const std::optional<TunnelConnectionDetails>& details,
                                  const std::optional<TunnelError>& error) override {
        add(QStringLiteral("redialing"), details, error);
    }
    // The error comes first here and in the no-internet callback, but second in the redialing one;
    // add() takes the details first in every case.
    void tunnelManagerDialErrorReceived(const std::optional<TunnelError>& error,
                                        const std::optional<TunnelConnectionDetails>& details) override {
        add(QStringLiteral("dialError"), details, error);
    }
    void
    tunnelManagerOnUnableToAccessInternet(const std::optional<TunnelError>& error,
                                          const std::optional<TunnelConnectionDetails>& details) override {
        add(QStringLiteral("noInternet"), details, error);
    }
    void tunnelManagerDidReceivedConnectedLocation(const std::optional<TunnelLocation>& location,
                                                   const std::optional<TunnelError>& error) override {
        add(QStringLiteral("location"), std::nullopt, error, location);
    }
};

// Traffic samples with the thread each came on; filled from whatever thread the SDK uses.
struct TrafficLog {
    // Guards both vectors. The traffic handler may fill them from the SDK's worker while the test
    // reads them on the main thread.
    QMutex mutex;
    std::vector<std::pair<quint64, quint64>> samples;
    // Runs parallel to samples by index where a test fills it. A vector<bool> packs several
    // elements into one byte, so even writes to different elements need the lock.
    std::vector<bool> onMain;

    // Takes the lock itself, and a QMutex is not recursive by default: calling this while already
    // holding the mutex would deadlock.
    int size() {
        QMutexLocker lock(&mutex);
        return int(samples.size());
    }
};

// Builds a manager over a simulated tunnel and records what it reports. Tests set a script, dial
// through dial() or connectTunnel(), wait with waitFor(), and use quiet() before claiming that
// something did not happen. Other calls to the manager go through call() so that a report made
// inside them is noticed.
class TunnelManagerTest : public ::testing::Test {
protected:
    // Also run again by the table tests, for a fresh manager per case.
    void SetUp() override {
        // The old manager goes first, before the lists it reports into are cleared. In a table
        // test's first case this is the manager from the framework's own SetUp() call, still
        // attached to the recorder.
        manager.reset();
        recorder.reports.clear();
        recorder.onConnect = {};
        states.clear();
        auto engine = std::make_unique<TunnelSimulator>();
        // The manager takes the engine over below, so the plain pointer has to be fetched before
        // the move. It is valid only as long as that manager lives.
        simulator = engine.get();
        simulator->setScript(quickScript());
        manager = std::make_unique<TunnelManager>(QStringLiteral("not-a-real-secret"), std::move(engine));
        // Set before the delegate, since add() uses this pointer for every report.
        recorder.manager = manager.get();
        manager->setDelegate(&recorder);
        // Status changes are kept in a list of their own, so they do not appear in names() and do
        // not pass the checks in add().
        manager->setStateDidChangedHandler([this](int state) { states.push_back(state); });
        manager->setTunnelCredential(
            TunnelCredential::initWithUsername(QStringLiteral("user"), QStringLiteral("pw")));
    }
    void TearDown() override {
        // A test may have destroyed its manager already, as the traffic order test does. Table
        // tests also call this themselves, so it runs once more after their last case and must
        // tolerate that.
        if (manager) {
            manager->setDelegate(nullptr);
        }
    }

    // Dials, recording the blocks' answers among the delegate's reports.
    void dial(const TunnelProperties& properties) {
        // The counter stays raised for the whole dial call, so either block, or a delegate method,
        // running before connectWithProperties returns is caught in add().
        ++recorder.insideCall;
        manager->connectWithProperties(
            properties,
            [this](const std::optional<QString>& message) {
                recorder.add(QStringLiteral("completion"), std::nullopt, std::nullopt, std::nullopt, message);
            },
            [this](const std::optional<TunnelError>& error) {
                recorder.add(QStringLiteral("errorBlock"), std::nullopt, error);
            });
        --recorder.insideCall;
    }
    void call(const std::function<void()>& work) {
        ++recorder.insideCall;
        work();
        --recorder.insideCall;
    }
    // Counts from the start of the case, not from the moment of the call. After one connection has
    // been reported, waiting for the next one needs a count of 2; with 1 it would succeed at once.
    [[nodiscard]] bool waitFor(const QString& name, int count = 1) {
        return waitUntil([&] { return recorder.count(name) >= count; });
    }
    // For checking that nothing more happens: true once the simulated tunnel is at rest (no timer
    // of a dial or connection is left to fire) and every report it made has been delivered.
    bool quiet() const { return simulator->isAtRest() && TestSupport::processQueuedWork(); }
    // Waits for "location" because it is the last report of a successful dial, so the sequence is
    // complete on return. It asks for the first one only: for a second connection in the same
    // case, use dial() and waitFor() with a higher count.
    void connectTunnel() {
        dial(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))));
        ASSERT_TRUE(waitFor(QStringLiteral("location")));
    }

    TunnelSimulator* simulator = nullptr;
    // Declared before the recorder and therefore destroyed after it, which is why TearDown()
    // detaches the delegate.
    std::unique_ptr<TunnelManager> manager;
    Recorder recorder;
    std::vector<int> states;
};

TEST_F(TunnelManagerTest, SuccessfulDialGoesConnectingThenConnectedThenLocation) {
    // Statuses as these tests see them: 0 before any dial and after the profile is removed, 2
    // while dialing or redialing, 3 when connected, 1 after a disconnect or a dial error.
    EXPECT_EQ(manager->getCurrentVPNStatus(), 0);
    EXPECT_FALSE(manager->tunnelConnectionDetails());

    TunnelProperties properties = TunnelProperties::initWithCountry(TunnelCountry(QStringLiteral("de")),
                                                                    TunnelProtocol(QStringLiteral("ikev2")));
    properties.useOptimization = true;
    dial(properties);
    // The event loop has not run since SetUp(), so even "initialized" must still be outstanding
    // here.
    EXPECT_TRUE(recorder.reports.empty()) << "nothing may arrive inside the dial call";
    ASSERT_TRUE(waitFor(QStringLiteral("location")));

    EXPECT_EQ(recorder.names(),
              QStringList({"initialized", "completion", "connecting", "connect", "location"}));
    const Report& connecting = recorder.reports[2];
    EXPECT_EQ(connecting.status, 2);
    EXPECT_FALSE(connecting.hasConnectedTime);
    const Report& connected = recorder.reports[3];
    EXPECT_EQ(connected.status, 3);
    EXPECT_TRUE(connected.hasConnectedTime);
    ASSERT_TRUE(connected.details);
    EXPECT_TRUE(connected.details->serverIp);
    EXPECT_EQ(connected.details->protocol, QStringLiteral("ikev2"));
    EXPECT_TRUE(connected.details->isDialedWithOptimization);
    EXPECT_EQ(connected.details->connectionAttempts, 1);
    const Report& location = recorder.reports[4];
    ASSERT_TRUE(location.location);
    EXPECT_EQ(location.location->ip, QStringLiteral("203.0.113.10"));
    // The dial asked for "de", yet the answer is the Netherlands: the simulated location comes
    // from the script, not from the properties dialed.
    EXPECT_EQ(location.location->country->name, QStringLiteral("Netherlands"));
    EXPECT_FALSE(location.error);
    // Only changes are reported: the initial 0 is not among them.
    EXPECT_EQ(states, std::vector<int>({2, 3}));
    EXPECT_EQ(manager->getCurrentVPNStatus(), 3);
    EXPECT_TRUE(manager->getConnectedTime());
}

TEST_F(TunnelManagerTest, EndsOfAConnectionSayWhetherTheCallerEndedIt) {
    struct Case {
        const char* name;
        std::function<void()> end; // empty: the script drops the tunnel
        bool manually;
    };
    // The lambdas capture the fixture and look up the manager when they run, so they act on the
    // one made for their own case although the table is built earlier.
    const std::vector<Case> cases{
        {"disconnectVPN", [this] { manager->disconnectVPN(); }, true},
        {"cancelVPN", [this] { manager->cancelVPN(); }, true},
        {"drop", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TunnelScript script = quickScript();
        if (!c.end) {
            script.dropAfter = 20ms;
        }
        simulator->setScript(script);
        connectTunnel();
        if (c.end) {
            call(c.end);
            // The call has returned but no events have been processed, so the disconnect report
            // must still be on its way.
            EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 0);
        }
        ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));
        const Report* report = recorder.last(QStringLiteral("disconnect"));
        EXPECT_EQ(report->status, 1);
        EXPECT_FALSE(report->hasConnectedTime);
        ASSERT_TRUE(report->details);
        EXPECT_EQ(report->details->isDisconnectedManually, c.manually);
        EXPECT_GE(report->details->timeElapsedSinceConnect, 0.0);
        EXPECT_EQ(states.back(), 1);

        // Nothing more after the end: no second report, no traffic.
        int samples = 0;
        // A plain int is enough because quickScript() reports traffic on the main thread.
        manager->setOnPacketsTransmitted([&](auto, auto) { ++samples; });
        // Draining the queue first gives a late second report the chance to arrive; without it the
        // count of 1 below would prove nothing.
        ASSERT_TRUE(quiet());
        EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 1);
        EXPECT_EQ(samples, 0);
        TearDown();
    }
}

// A sign-out forgets the credentials with the connection up, then ends it: the details of that dial
// go at once, the disconnect report that follows carries and keeps none, and the next dial's are
// kept again.
TEST_F(TunnelManagerTest, ForgottenCredentialsTakeTheDialsDetailsWithThem) {
    dial(TunnelProperties::initWithDedicatedHostName(QStringLiteral("first.example.net"),
                                                     TunnelProtocol(QStringLiteral("ikev2"))));
    ASSERT_TRUE(waitFor(QStringLiteral("location")));
    ASSERT_TRUE(manager->tunnelConnectionDetails());
    // Both calls run before any event is processed, so the details are already forgotten when the
    // disconnect report is delivered. That is how the report comes to carry none.
    call([this] {
        manager->disconnectVPN();
        manager->forgetCredentials();
    });
    EXPECT_FALSE(manager->tunnelConnectionDetails());
    ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));
    EXPECT_FALSE(recorder.last(QStringLiteral("disconnect"))->details);
    EXPECT_FALSE(manager->tunnelConnectionDetails());

    manager->setTunnelCredential(
        TunnelCredential::initWithUsername(QStringLiteral("next"), QStringLiteral("pw")));
    dial(TunnelProperties::initWithDedicatedHostName(QStringLiteral("next.example.net"),
                                                     TunnelProtocol(QStringLiteral("ikev2"))));
    // The first dial's location is still in the list, so the second dial's is number 2.
    ASSERT_TRUE(waitFor(QStringLiteral("location"), 2));
    ASSERT_TRUE(manager->tunnelConnectionDetails());
    EXPECT_EQ(manager->tunnelConnectionDetails()->serverAddress, QStringLiteral("next.example.net"));
}

TEST_F(TunnelManagerTest, CancelStopsADialAndAlwaysAnswers) {
    // The dial stays in progress until the hold is lifted, however slow the machine.
    simulator->holdDials(true);
    dial(TunnelProperties::initWithDedicatedHostName(QStringLiteral("vpn.example.test"),
                                                     TunnelProtocol(QStringLiteral("ikev2"))));
    ASSERT_TRUE(waitFor(QStringLiteral("connecting")));
    call([&] { manager->cancelVPN(); });
    ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));
    const Report* cancelled = recorder.last(QStringLiteral("disconnect"));
    EXPECT_EQ(cancelled->status, 1);
    EXPECT_TRUE(cancelled->details->isDisconnectedManually);
    EXPECT_EQ(cancelled->details->serverAddress, QStringLiteral("vpn.example.test"));
    // Lifted, a dial the cancel had left running would finish now.
    simulator->holdDials(false);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(recorder.count(QStringLiteral("connect")), 0) << "the cancelled dial went on";

    // With nothing up, a cancel is still answered (the caller's cancel mark is consumed), a
    // disconnect is not.
    call([&] { manager->cancelVPN(); });
    ASSERT_TRUE(waitFor(QStringLiteral("disconnect"), 2));
    EXPECT_TRUE(recorder.last(QStringLiteral("disconnect"))->details->isDisconnectedManually);
    // A wrongly sent report would arrive during quiet(), so the count staying at 2 shows that this
    // call went unanswered.
    call([&] { manager->disconnectVPN(); });
    ASSERT_TRUE(quiet());
    EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 2);
}

TEST_F(TunnelManagerTest, AHeldDialConnectsOnlyOnceReleased) {
    TunnelScript script = quickScript();
    // Without a delay, the hold is the only thing that can keep this dial from finishing.
    script.dialDelay = 0ms;
    simulator->setScript(script);
    simulator->holdDials(true);
    dial(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))));
    ASSERT_TRUE(waitFor(QStringLiteral("connecting")));
    // The attempt's timer was started before "connecting" was delivered, so it has run out by now.
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(recorder.count(QStringLiteral("connect")), 0);
    EXPECT_EQ(manager->getCurrentVPNStatus(), 2);
    // A held dial counts as unfinished, so quiet() would be false at this point; that is why the
    // queue is drained directly above.
    EXPECT_FALSE(simulator->isAtRest());

    // Goes through call() so that a "connect" delivered from within the release itself would fail
    // the test.
    call([&] { simulator->holdDials(false); });
    ASSERT_TRUE(waitFor(QStringLiteral("location")));
    EXPECT_EQ(recorder.names(),
              QStringList({"initialized", "completion", "connecting", "connect", "location"}));
}

TEST_F(TunnelManagerTest, DialErrorsReachTheDelegateOnly) {
    for (const int code : {5039, 5041, 5043}) {
        SCOPED_TRACE(code);
        SetUp();
        TunnelScript script = quickScript();
        script.dialOutcome = TunnelScript::DialOutcome::DialError;
        script.errorCode = code;
        simulator->setScript(script);
        dial(TunnelProperties::initWithChannel(TunnelChannel(12), TunnelProtocol(QStringLiteral("ikev2"))));
        ASSERT_TRUE(waitFor(QStringLiteral("dialError")));
        // The dial error has arrived; this gives an error block answer time to follow, so its
        // absence from the names below means something.
        ASSERT_TRUE(quiet());
        EXPECT_EQ(recorder.names(), QStringList({"initialized", "completion", "connecting", "dialError"}));
        const Report* report = recorder.last(QStringLiteral("dialError"));
        ASSERT_TRUE(report->error);
        EXPECT_EQ(report->error->code, code);
        EXPECT_EQ(report->error->domain, QStringLiteral("TunnelSDK"));
        EXPECT_FALSE(report->error->localizedDescription.isEmpty());
        // A failed dial ends at 1, whereas a refused one leaves the status where it was before.
        EXPECT_EQ(report->status, 1);
        EXPECT_FALSE(report->details->isDisconnectedManually);
        TearDown();
    }
}

TEST_F(TunnelManagerTest, RefusalReachesTheErrorBlockOnlyAndLeavesTheTunnelAsItWas) {
    TunnelScript refuse = quickScript();
    refuse.dialOutcome = TunnelScript::DialOutcome::Refuse;
    refuse.errorCode = 5041;
    refuse.errorMessage = QStringLiteral("Refused for the test");
    simulator->setScript(refuse);
    dial(TunnelProperties::initWithPreSharedKey(QStringLiteral("not-a-real-key")));
    ASSERT_TRUE(waitFor(QStringLiteral("errorBlock")));
    ASSERT_TRUE(quiet());
    // A refusal comes before the dial starts: neither "completion" nor "connecting" is reported,
    // and the status stays 0.
    EXPECT_EQ(recorder.names(), QStringList({"initialized", "errorBlock"}));
    const Report* report = recorder.last(QStringLiteral("errorBlock"));
    EXPECT_EQ(report->error->code, 5041);
    EXPECT_EQ(report->error->localizedDescription, QStringLiteral("Refused for the test"));
    EXPECT_EQ(manager->getCurrentVPNStatus(), 0);

    // A refused dial while connected leaves the connection up.
    simulator->setScript(quickScript());
    connectTunnel();
    simulator->setScript(refuse);
    dial(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))));
    // The first refusal's answer is still in the list, hence 2.
    ASSERT_TRUE(waitFor(QStringLiteral("errorBlock"), 2));
    // The connection lives on: traffic still comes after all that the refusal led to.
    ASSERT_TRUE(TestSupport::processQueuedWork());
    int samples = 0;
    manager->setOnPacketsTransmitted([&](auto, auto) { ++samples; });
    ASSERT_TRUE(waitUntil([&] { return samples > 0; }));
    // The handler refers to the local counter, so it is taken out before the counter goes out of
    // scope.
    manager->setOnPacketsTransmitted({});
    EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 0);
    EXPECT_EQ(manager->getCurrentVPNStatus(), 3);
}

TEST_F(TunnelManagerTest, SdkRedialsByItselfBeforeTheOutcome) {
    TunnelScript script = quickScript();
    // Two redials make three attempts. Each "redialing" report carries the number of the attempt
    // it begins, so reports 3 and 4 say 2 and 3, and the final "connect" says 3 as well.
    script.redials = 2;
    simulator->setScript(script);
    connectTunnel();
    EXPECT_EQ(recorder.names(), QStringList({"initialized", "completion", "connecting", "redialing",
                                             "redialing", "connect", "location"}));
    EXPECT_EQ(recorder.reports[3].details->connectionAttempts, 2);
    EXPECT_EQ(recorder.reports[4].details->connectionAttempts, 3);
    EXPECT_EQ(recorder.reports[4].error->code, TunnelSimulator::kRedialErrorCode);
    // The status stays at connecting between attempts; a redial does not pass through
    // disconnected.
    EXPECT_EQ(recorder.reports[4].status, 2);
    EXPECT_EQ(recorder.last(QStringLiteral("connect"))->details->connectionAttempts, 3);
}

TEST_F(TunnelManagerTest, ReconnectDialsTheLastPropertiesAgain) {
    // With no earlier dial there are no properties to use, so the call has no effect and is not
    // answered.
    call([&] { manager->reconnectVPN(); });
    ASSERT_TRUE(quiet());
    EXPECT_EQ(recorder.names(), QStringList({"initialized"})) << "nothing to reconnect yet";

    dial(TunnelProperties::initWithDedicatedHostName(QStringLiteral("vpn.example.test"),
                                                     TunnelProtocol(QStringLiteral("wireguard"))));
    ASSERT_TRUE(waitFor(QStringLiteral("connect")));
    call([&] { manager->disconnectVPN(); });
    ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));
    call([&] { manager->reconnectVPN(); });
    // Address and protocol are compared on the second "connect"; with a count of 1 the first
    // connection's report would be checked instead.
    ASSERT_TRUE(waitFor(QStringLiteral("connect"), 2));
    const Report* again = recorder.last(QStringLiteral("connect"));
    EXPECT_EQ(again->details->serverAddress, QStringLiteral("vpn.example.test"));
    EXPECT_EQ(again->details->protocol, QStringLiteral("wireguard"));
    EXPECT_EQ(recorder.count(QStringLiteral("completion")), 1) << "a reconnect has no blocks";

    // Without an error block, a refused reconnect is reported as a dial error.
    TunnelScript refuse = quickScript();
    refuse.dialOutcome = TunnelScript::DialOutcome::Refuse;
    refuse.errorCode = 5043;
    simulator->setScript(refuse);
    call([&] { manager->reconnectVPN(); });
    ASSERT_TRUE(waitFor(QStringLiteral("dialError")));
    EXPECT_EQ(recorder.last(QStringLiteral("dialError"))->error->code, 5043);
}

TEST_F(TunnelManagerTest, ADialWhileConnectedReplacesTheConnectionWithoutADisconnect) {
    connectTunnel();
    dial(TunnelProperties::initWithCity(TunnelCity(7, QStringLiteral("fr")),
                                        TunnelProtocol(QStringLiteral("ikev2"))));
    ASSERT_TRUE(waitFor(QStringLiteral("connect"), 2));
    EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 0);
    // The server type shows that this connection belongs to the city dial and is not a repeated
    // report of the first one.
    EXPECT_EQ(recorder.last(QStringLiteral("connect"))->details->serverType, QStringLiteral("city"));
}

TEST_F(TunnelManagerTest, LossOfInternetKeepsTheTunnelUpAndStopsTheTraffic) {
    TunnelScript script = quickScript();
    script.noInternetAfter = 30ms;
    simulator->setScript(script);
    TrafficLog traffic;
    // Installed before the dial so that the samples from before the loss are logged too.
    manager->setOnPacketsTransmitted([&](std::optional<quint64> received, std::optional<quint64> sent) {
        QMutexLocker lock(&traffic.mutex);
        traffic.samples.emplace_back(received.value_or(0), sent.value_or(0));
    });
    connectTunnel();
    ASSERT_TRUE(waitFor(QStringLiteral("noInternet")));
    const Report* report = recorder.last(QStringLiteral("noInternet"));
    EXPECT_EQ(report->status, 3);
    EXPECT_EQ(report->error->code, TunnelSimulator::kNoInternetErrorCode);
    EXPECT_TRUE(report->error->localizedDescription.contains(QStringLiteral("No Internet")));

    const int before = traffic.size();
    ASSERT_TRUE(waitUntil([&] { return traffic.size() >= before + 3; }));
    // Taken only after the last call to size(), which locks the same mutex.
    QMutexLocker lock(&traffic.mutex);
    // Samples keep coming but repeat the same totals. If 6 had been logged when the loss was seen,
    // sample 5 is compared with the newest, at index 8 or later. If none had been logged yet, the
    // first sample serves for the comparison.
    EXPECT_EQ(traffic.samples.back(), traffic.samples[before > 0 ? before - 1 : 0])
        << "traffic grew without internet";
    EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 0);
}

TEST_F(TunnelManagerTest, TrafficArrivesOnTheScriptedThreadInOrder) {
    for (const bool fromWorker : {false, true}) {
        SCOPED_TRACE(fromWorker ? "worker thread" : "main thread");
        SetUp();
        TunnelScript script = quickScript();
        script.trafficInterval = 2ms;
        script.trafficFromWorkerThread = fromWorker;
        simulator->setScript(script);
        TrafficLog traffic;
        manager->setOnPacketsTransmitted([&](std::optional<quint64> received, std::optional<quint64> sent) {
            QMutexLocker lock(&traffic.mutex);
            traffic.samples.emplace_back(received.value_or(0), sent.value_or(0));
            traffic.onMain.push_back(onMainThread());
        });
        connectTunnel();
        ASSERT_TRUE(waitUntil([&] { return traffic.size() >= 10; }));
        // Replacing the handler while the SDK may be calling it from its thread.
        TrafficLog later;
        // From here on samples go to the second log, so the first keeps an unbroken run from the
        // start of the connection.
        manager->setOnPacketsTransmitted([&](std::optional<quint64> received, std::optional<quint64>) {
            QMutexLocker lock(&later.mutex);
            later.samples.emplace_back(received.value_or(0), 0);
        });
        ASSERT_TRUE(waitUntil([&] { return later.size() >= 2; }));
        call([&] { manager->disconnectVPN(); });
        ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));

        QMutexLocker lock(&traffic.mutex);
        for (size_t i = 0; i < traffic.samples.size(); ++i) {
            EXPECT_EQ(traffic.onMain[i], !fromWorker);
            // Samples are running totals, not amounts per report: sample 0 is 1000 received and
            // 100 sent, sample 9 is 10000 and 1000. Exact equality at each index means that none
            // was lost, repeated or swapped.
            EXPECT_EQ(traffic.samples[i].first, 1000 * (i + 1)) << "sample " << i;
            EXPECT_EQ(traffic.samples[i].second, 100 * (i + 1)) << "sample " << i;
        }
        manager.reset(); // stops the worker before the logs go
    }
}

TEST_F(TunnelManagerTest, CallsMadeInsideACallbackAreAnsweredAfterIt) {
    // The disconnect is requested while "connect" is still being delivered. Its report must wait
    // for that callback to return, and the location comes before it.
    recorder.onConnect = [&] { call([&] { manager->disconnectVPN(); }); };
    dial(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))));
    ASSERT_TRUE(waitFor(QStringLiteral("disconnect")));
    EXPECT_EQ(recorder.names(),
              QStringList({"initialized", "completion", "connecting", "connect", "location", "disconnect"}));
}

TEST_F(TunnelManagerTest, FailedLocationLookUpReportsAnError) {
    TunnelScript script = quickScript();
    // An empty location makes the look-up fail. The callback still comes, with an error in place
    // of the location, so connectTunnel() can wait for it as usual.
    script.location.reset();
    simulator->setScript(script);
    connectTunnel();
    const Report* report = recorder.last(QStringLiteral("location"));
    EXPECT_FALSE(report->location);
    ASSERT_TRUE(report->error);
    EXPECT_EQ(report->error->code, TunnelSimulator::kLocationErrorCode);
}

TEST_F(TunnelManagerTest, RemovingTheProfileEndsTheConnectionFirst) {
    connectTunnel();
    std::optional<bool> removed;
    int statusAtCompletion = -1;
    call([&] {
        // The block writes to locals of this test, so the test must not end before the block has
        // run; the wait below sees to that.
        manager->removeVPNProfileWithCompletion([&](bool result) {
            EXPECT_TRUE(onMainThread());
            EXPECT_EQ(recorder.count(QStringLiteral("disconnect")), 1) << "completion before the disconnect";
            removed = result;
            statusAtCompletion = manager->getCurrentVPNStatus();
        });
    });
    // Still unset right after the call: the completion is not run inside it either.
    EXPECT_FALSE(removed);
    ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }));
    EXPECT_TRUE(*removed);
    // The status is back at 0, as before the first dial, and not at the 1 that a plain disconnect
    // leaves.
    EXPECT_EQ(statusAtCompletion, 0);
    EXPECT_TRUE(recorder.last(QStringLiteral("disconnect"))->details->isDisconnectedManually);
}

// Works without the fixture, whose tests construct managers of their own. The first expectation
// holds only if nothing earlier in the process has set up the shared instance.
TEST(TunnelSharedInstance, IsNoneUntilSetUpThenStaysTheSame) {
    EXPECT_EQ(TunnelManager::sharedInstance(), nullptr);
    TunnelManager* made = TunnelManager::sharedInstanceWithSecretKey(QStringLiteral("not-a-real-secret"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TunnelManager::sharedInstance(), made);
    // Once the instance exists, a different key neither replaces it nor makes a second one.
    EXPECT_EQ(TunnelManager::sharedInstanceWithSecretKey(QStringLiteral("another")), made);
    EXPECT_EQ(made->getCurrentVPNStatus(), 0);
    // qobject_cast gives null for any other type, so this checks that the shared instance runs on
    // the simulator when no engine is passed in.
    EXPECT_NE(qobject_cast<TunnelSimulator*>(made->engine()), nullptr);
}

TEST(TunnelFramework, PublishesItsNameAndVersion) {
    const QVariantMap info = TunnelFramework::infoDictionary();
    EXPECT_EQ(info.value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("TunnelSDK"));
    // The version only has to be present, so it can change without touching this test. The name is
    // fixed, and the dial error test expects the same text as the error domain.
    EXPECT_FALSE(info.value(QStringLiteral("CFBundleShortVersionString")).toString().isEmpty());
}

} // namespace
