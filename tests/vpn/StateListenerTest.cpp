// The traffic totals of the whole program as observers of "STATE_LISTENER_OBSERVER" see them.
// The totals live as long as the process, so this program keeps to one story, told in order.
#include "vpn/StateListener.h"

#include "QuickTunnelScript.h"
#include "TestSupport.h"
#include "platform/NotificationCenter.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using TestSupport::waitUntil;

namespace {

bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct Observed {
    DataTransmission totals;
    bool onMain = false;
};

class Observer {
public:
    Observer() {
        NotificationCenter::defaultCenter().addObserver(
            &m_owner, kStateListenerObserverNotification, [this](const Notification& notification) {
                const auto totals = DataTransmission::fromVariant(notification.object);
                EXPECT_TRUE(totals.has_value()) << "the object is not a DataTransmission";
                EXPECT_TRUE(notification.userInfo.isEmpty());
                seen.push_back({totals.value_or(DataTransmission{}), onMainThread()});
            });
    }
    std::vector<Observed> seen;

private:
    QObject m_owner;
};

TEST(StateListener, ProgramTotalsReachObserversOnTheMainThread) {
    Observer observer;

    // Samples handed over on the main thread are posted at once, in the same call.
    {
        StateListener listener;
        ASSERT_TRUE(listener.packetsTransmitted());
        listener.packetsTransmitted()(5000, 0);   // the first sample of the process
        listener.packetsTransmitted()(6000, 700); // nothing was sent before: still priming
        listener.packetsTransmitted()(7000, 900);
        ASSERT_EQ(observer.seen.size(), 3u);
        EXPECT_EQ(observer.seen[0].totals, (DataTransmission{0, 0}));
        EXPECT_EQ(observer.seen[1].totals, (DataTransmission{0, 0}));
        EXPECT_EQ(observer.seen[2].totals, (DataTransmission{1000, 200}));
    }

    // A simulated tunnel reporting from its own worker thread.
    auto engine = std::make_unique<TunnelSimulator>();
    TunnelScript script = quickScript(); // 1000 received, 100 sent per report
    script.trafficFromWorkerThread = true;
    engine->setScript(script);
    TunnelManager manager(QStringLiteral("not-a-real-secret"), std::move(engine));

    std::atomic<bool> reportedOffMain = false;
    manager.setOnPacketsTransmitted([&](auto, auto) {
        if (!onMainThread()) {
            reportedOffMain = true;
        }
    });
    manager.connectWithProperties(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))),
                                  {}, {});
    ASSERT_TRUE(waitUntil([&] { return reportedOffMain.load(); })) << "the simulator did not report off main";

    // The SDK keeps the handler it was given: neither a later change of the listener's handler nor
    // the end of the listener reaches it, and a new listener does not reset the totals.
    int replacedCalls = 0;
    {
        auto listener = std::make_unique<StateListener>();
        listener->attachTo(manager);
        listener->setPacketsTransmitted([&](auto, auto) { ++replacedCalls; });
    }
    observer.seen.clear();
    ASSERT_TRUE(waitUntil([&] { return observer.seen.size() >= 8; }));
    manager.disconnectVPN();
    manager.setOnPacketsTransmitted({});

    EXPECT_EQ(replacedCalls, 0);
    for (size_t i = 0; i < observer.seen.size(); ++i) {
        EXPECT_TRUE(observer.seen[i].onMain) << "notification " << i << " off the main thread";
    }
    // The tunnel's counters started again below the last sample (7000, 900): that sample adds
    // nothing, and from then on every report adds exactly one tick, in order and none lost.
    const DataTransmission first = observer.seen.front().totals;
    EXPECT_GE(first.bitsIn, 1000u);
    EXPECT_GE(first.bitsOut, 200u);
    for (size_t i = 1; i < observer.seen.size(); ++i) {
        const DataTransmission& before = observer.seen[i - 1].totals;
        const DataTransmission& now = observer.seen[i].totals;
        EXPECT_EQ(now.bitsIn - before.bitsIn, 1000u) << "notification " << i;
        EXPECT_EQ(now.bitsOut - before.bitsOut, 100u) << "notification " << i;
    }
}

} // namespace
