#include "StateListener.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "vpn/TrafficCounter.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <QCoreApplication>

namespace {

// The program's totals; touched on the main thread only.
TrafficCounter& programCounter() {
    static TrafficCounter counter;
    return counter;
}

} // namespace

void trackTransferredBytes(std::optional<quint64> received, std::optional<quint64> sent) {
    if (!Dispatch::isMainThread()) {
        // The tunnel may report from a thread of its own. Samples from one thread arrive on the main
        // thread in the order they were taken. With the application gone there is no one to tell.
        if (QCoreApplication::instance()) {
            Dispatch::toMain([received, sent] { trackTransferredBytes(received, sent); });
        }
        return;
    }
    const DataTransmission totals = programCounter().addSample(received, sent);
    NotificationCenter::defaultCenter().post(kStateListenerObserverNotification, QVariant::fromValue(totals));
}

StateListener::StateListener(QObject* parent)
    : QObject(parent)
    , m_packetsTransmitted(trackTransferredBytes) {}

void StateListener::attachTo(TunnelManager& manager) const {
    manager.setOnPacketsTransmitted(
        [forward = m_packetsTransmitted](std::optional<quint64> received, std::optional<quint64> sent) {
            if (forward) {
                forward(received, sent);
            }
        });
}
