#pragma once

#include "api/analytics/AnalyticsConnectionSource.h"

// The analytics layer's view of the connection manager, AppManager::shared(). Install it once at
// launch: MixpanelManager::shared().setConnectionSource(&AppManagerConnectionSource::shared()).
class AppManagerConnectionSource final : public AnalyticsConnectionSource {
public:
    static AppManagerConnectionSource& shared();

    bool isConnectedWithFailover() const override;
    void setConnectedWithFailover(bool failover) override;
    qint64 connectionAttempts() const override;
    QString selectedProtocolName() const override;
    QString selectedProtocolSlug() const override;
    bool isStartPagePopupShown() const override;
    bool isRedirectedToStartPage() const override;
    bool canShowStartPagePopup() const override;
    std::optional<AnalyticsSdkState> sdkState() const override;
};
