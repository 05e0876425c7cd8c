// The suite's waits themselves. A wait that runs out fails its test once, at the caller's line, naming
// what it waited for, and says so in what it returns; a wait whose condition comes does neither. A
// wait that ran out silently would let "no answer came" pass for an answer in every test that uses
// it. The waits that run out here do so within a patience of a moment.
#include "EndpointDefaults.h"
#include "ReportedFailures.h"
#include "TestSupport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using TestSupport::PatienceOverride;

constexpr int aMoment = 100;

TEST(Waits, AWaitThatRunsOutFailsItsTestNamingWhatItWaitedFor) {
    struct Case {
        const char* helper;
        std::function<bool()> wait;
        std::string waitedFor;
    };
    const QWidget hidden; // never shown: never exposed, never active
    const std::vector<Case> cases{
        {"waitUntil", [] { return TestSupport::waitUntil([] { return false; }); },
         "the condition of the wait at this line"},
        {"waitUntil, with what it waits for",
         [] { return TestSupport::waitUntil([] { return false; }, "the reply to the sign-in"); },
         "the reply to the sign-in"},
        {"processQueuedWork",
         [] {
             // With no patience at all not even the sentinel's turn of the event loop comes.
             const PatienceOverride none(0);
             return TestSupport::processQueuedWork();
         },
         "the event loop to handle the work queued before"},
        {"waitForExposedWindow", [&] { return TestSupport::waitForExposedWindow(&hidden); },
         "the widget's window to be exposed"},
        {"waitForActiveWindow", [&] { return TestSupport::waitForActiveWindow(&hidden); },
         "the widget's window to become active"},
    };
    const PatienceOverride patience(aMoment);
    for (const Case& c : cases) {
        TestSupport::expectRunsOut(c.helper, c.wait, c.waitedFor, __FILE__);
    }
}

TEST(Waits, AWaitWhoseConditionComesPasses) {
    QWidget shown;
    shown.show();
    shown.activateWindow();
    // A timer queued now, which has run once the event loop turned.
    const auto queuedTimer = [] {
        const auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, [ran] { *ran = true; });
        return ran;
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> cases{
        {"waitUntil, for a timer",
         [&] {
             const auto ran = queuedTimer();
             return TestSupport::waitUntil([ran] { return *ran; });
         }},
        {"processQueuedWork, after a timer queued before",
         [&] {
             const auto ran = queuedTimer();
             return TestSupport::processQueuedWork() && *ran;
         }},
        {"waitForExposedWindow", [&] { return TestSupport::waitForExposedWindow(&shown); }},
        {"waitForActiveWindow", [&] { return TestSupport::waitForActiveWindow(&shown); }},
        {"waitForIdleTransport", [] { return TestSupport::waitForIdleTransport(); }},
    };
    for (const auto& [helper, wait] : cases) {
        TestSupport::expectHolds(helper, wait);
    }
}

TEST(Waits, APatienceOverrideLastsWhileItLives) {
    {
        const PatienceOverride patience(aMoment);
        EXPECT_EQ(PatienceOverride::current(), aMoment);
    }
    EXPECT_EQ(PatienceOverride::current(), TestSupport::patienceMilliseconds);
}

// A call whose peer took it and never answers stays in flight until the peer hangs up.
TEST(Waits, TheWaitForAnIdleTransportRunsOutWhileACallIsInFlight) {
    QTcpServer silentPeer;
    ASSERT_TRUE(silentPeer.listen(QHostAddress::LocalHost));
    const auto transport = HttpRequestManager::create();
    transport->isCustomURL = true;
    transport->get(
        QStringLiteral("http://127.0.0.1:%1/never-answered").arg(silentPeer.serverPort()), std::nullopt,
        [](const HttpReply&) {}, [](const ApiError&) {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silentPeer.hasPendingConnections(); }));
    QPointer<QTcpSocket> taken = silentPeer.nextPendingConnection();
    {
        const PatienceOverride patience(aMoment);
        TestSupport::expectRunsOut(
            "waitForIdleTransport", [] { return TestSupport::waitForIdleTransport(); },
            "no call of the transport to be in flight", __FILE__);
    }
    silentPeer.close();
    delete taken;
    EXPECT_TRUE(TestSupport::waitForIdleTransport());
}

} // namespace
