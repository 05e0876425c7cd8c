#pragma once

#include "vpn/tunnelsdk/TunnelConnectionDetails.h"
#include "vpn/tunnelsdk/TunnelError.h"
#include "vpn/tunnelsdk/TunnelLocation.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// What a TunnelEngine reports to the TunnelManager that drives it. An engine may report from any
// thread and from inside the call that caused the report: the manager takes care of handing every
// report to its callers on the main thread, later. Only the traffic report is passed on at once,
// on the thread that made it.
class TunnelEngineListener {
public:
    virtual ~TunnelEngineListener() = default;

    virtual void engineDidInitialize() = 0;
    // The answer to TunnelEngine::dial, exactly one of the two per dial id.
    virtual void engineDialRefused(quint64 dialId, const TunnelError& error) = 0;
    virtual void engineDialAccepted(quint64 dialId, const QString& message) = 0;
    // The life of the current dial and connection.
    virtual void engineConnecting(const TunnelConnectionDetails& details) = 0;
    virtual void engineRedialing(const TunnelConnectionDetails& details,
                                 const std::optional<TunnelError>& error) = 0;
    virtual void engineConnected(const TunnelConnectionDetails& details, const QDateTime& connectedAt) = 0;
    virtual void engineConnectedLocation(const std::optional<TunnelLocation>& location,
                                         const std::optional<TunnelError>& error) = 0;
    virtual void engineDialFailed(const TunnelError& error, const TunnelConnectionDetails& details) = 0;
    virtual void engineUnableToAccessInternet(const TunnelError& error,
                                              const TunnelConnectionDetails& details) = 0;
    virtual void engineDisconnected(const TunnelConnectionDetails& details) = 0;
    // Bytes received and sent since the connection was made.
    virtual void enginePacketsTransmitted(quint64 received, quint64 sent) = 0;
};
