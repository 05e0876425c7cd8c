#pragma once

#include "api/analytics/AnalyticsConnectionSource.h"

// The analytics layer's view of the connection manager, AppManager::shared(). Install it once at
// launch: MixpanelManager::shared().setConnectionSource(&AppManagerConnectionSource::shared()).
// The start-page flags keep the interface's defaults until the connection manager keeps them.
class AppManagerConnectionSource final : public AnalyticsConnectionSource {
public:
    static AppManagerConnectionSource& shared();

    bool isConnectedWithFailover() const override;
    void setConnectedWithFailover(bool failover) override;
    qint64 connectionAttempts() const override;
    QString selectedProtocolName() const override;
    QString selectedProtocolSlug() const override;
    std::optional<AnalyticsSdkState> sdkState() const override;
};
