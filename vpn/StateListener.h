#pragma once

#include "vpn/DataTransmission.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class TunnelManager;

// Posted on the default NotificationCenter once per traffic sample, always on the main thread;
// the object is a DataTransmission with the totals since the program started, no user info.
inline const QString kStateListenerObserverNotification = QStringLiteral("STATE_LISTENER_OBSERVER");

// One traffic sample from the tunnel (bytes received and sent since its connection was made; an
// absent count is 0). Adds it to the program's totals and posts kStateListenerObserverNotification.
// Safe to call from any thread: off the main thread the sample is queued to the main thread, in
// order, and handled there, so the totals and the observers live on the main thread only.
void trackTransferredBytes(std::optional<quint64> received, std::optional<quint64> sent);

// The traffic listener of the connected screen: what the tunnel's traffic handler feeds. The totals
// belong to the program, not to a listener, so a new listener starts from the totals reached.
class StateListener : public QObject {
public:
    using PacketsTransmitted =
        std::function<void(std::optional<quint64> received, std::optional<quint64> sent)>;

    // packetsTransmitted starts as trackTransferredBytes.
    explicit StateListener(QObject* parent = nullptr);

    const PacketsTransmitted& packetsTransmitted() const { return m_packetsTransmitted; }
    void setPacketsTransmitted(PacketsTransmitted handler) { m_packetsTransmitted = std::move(handler); }

    // Makes the manager's traffic handler forward every sample to packetsTransmitted as it is now: a
    // later change of it, or the end of this listener, does not reach the manager. Replaces the
    // manager's previous handler.
    void attachTo(TunnelManager& manager) const;

private:
    PacketsTransmitted m_packetsTransmitted;
};
