#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>

// The analytics layer as the connection manager uses it: the timing points of the current
// connection and the connection events. The application installs one over its analytics layer
// (AppManager::setAnalytics); without one nothing is recorded. Main thread only.
class ConnectionAnalytics {
public:
    virtual ~ConnectionAnalytics() = default;

    // The SDK reported the connection up at that moment, having taken sdkSeconds to connect
    // (timeTakenToConnectEnd, connectionStartTime and sdkTotalTimeTakenToConnect).
    virtual void markConnectionUp(const QDateTime& at, std::optional<double> sdkSeconds) = 0;
    // A dial the user cancelled ended sdkSeconds after it began (sdkTimeElapsedSinceConnect).
    virtual void markCancelledDialEnded(double sdkSeconds) = 0;
    // A connection ended at that moment (connectionEndTime).
    virtual void markConnectionEnded(const QDateTime& at) = 0;
    // The session's connections are reconnects after a loss of internet from now on.
    virtual void markReconnectOnLossOfInternet() = 0;

    virtual void trackConnected() = 0;                 // "VPNApp_VPNConnected"
    virtual void trackConnectionCancelled() = 0;       // "VPNApp_VPNConnectionCancelled"
    virtual void trackDisconnected(bool manually) = 0; // "VPNApp_VPNDisconnected"
    // "VPNApp_VPNUnableToConnect"; code 0 means none.
    virtual void trackUnableToConnect(const QString& message, qint64 code, bool shownToUser) = 0;
    virtual void trackUnableToBrowse(const QString& errorMessage) = 0; // "VPNApp_VPNUnableToBrowse"

    // The whole property set of the latest connection event the current session sent (none: empty).
    virtual QVariantMap connectionDetailDict() const = 0;
};
