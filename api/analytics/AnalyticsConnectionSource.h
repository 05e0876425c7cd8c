#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the VPN SDK reports of the connection, once the SDK is set up.
struct AnalyticsSdkState {
    // "Connecting", "Connected" or "Disconnected".
    QString vpnStatus;
    // The details of the current or last connection, when the SDK has any.
    struct Details {
        QString serverType;
        QString serverAddress;
        QString protocol; // the protocol dialled, by slug
        bool isDialedWithOptimization = false;
    };
    std::optional<Details> details;
};

// What the analytics layer reads of the connection manager (and writes back: building a connection
// property set consumes the failover mark). The connection manager's side installs one with
// MixpanelManager::setConnectionSource(); the analytics library itself does not depend on it.
class AnalyticsConnectionSource {
public:
    virtual ~AnalyticsConnectionSource() = default;

    // The running dial goes to a failover host.
    virtual bool isConnectedWithFailover() const = 0;
    virtual void setConnectedWithFailover(bool failover) = 0;
    // The dial attempt counter.
    virtual qint64 connectionAttempts() const = 0;
    // The chosen protocol, else the catalogue's default; the empty text when neither is stored.
    virtual QString selectedProtocolName() const = 0;
    virtual QString selectedProtocolSlug() const = 0;

    // The start-page sheet's program-wide flags; by default their values at program start (all
    // true), for a source that does not keep them.
    virtual bool isStartPagePopupShown() const { return true; }
    virtual bool isRedirectedToStartPage() const { return true; }
    virtual bool canShowStartPagePopup() const { return true; }

    // The SDK's view; none while the SDK is not set up (its properties are then left out).
    virtual std::optional<AnalyticsSdkState> sdkState() const { return std::nullopt; }
};
