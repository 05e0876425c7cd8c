/*
 * Adapts a MixpanelManager to the ConnectionAnalytics interface, so that code written against the
 * interface can report events without knowing the manager's type.
 */
#pragma once

#include "vpn/ConnectionAnalytics.h"

// A forward declaration is enough because the class holds only a reference.
class MixpanelManager;

// The connection manager's analytics over the analytics event layer. Install it once at launch:
// AppManager::shared().setAnalytics(&MixpanelConnectionAnalytics::shared()).
class MixpanelConnectionAnalytics final : public ConnectionAnalytics {
public:
    explicit MixpanelConnectionAnalytics(MixpanelManager& manager);
    // Over MixpanelManager::shared().
    static MixpanelConnectionAnalytics& shared();

    void markConnectionUp(const QDateTime& at, std::optional<double> sdkSeconds) override;
    void markCancelledDialEnded(double sdkSeconds) override;
    void markConnectionEnded(const QDateTime& at) override;
    void markReconnectOnLossOfInternet() override;
    void trackConnected() override;
    void trackConnectionCancelled() override;
    void trackDisconnected(bool manually) override;
    void trackUnableToConnect(const QString& message, qint64 code, bool shownToUser) override;
    void trackUnableToBrowse(const QString& errorMessage) override;
    QVariantMap connectionDetailDict() const override;

private:
    // Not owned: the manager has to outlive this object, and the reference cannot be pointed at
    // another one later.
    MixpanelManager& m_manager;
};
