/*
 * Answers the analytics layer's questions about the connection by asking AppManager and
 * TunnelManager anew at each call. The object keeps no copy of its own, so an answer reflects the
 * moment of the question. The failover flag is the one value that is also written back.
 */
#include "AppManagerConnectionSource.h"

#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

namespace {

// Any status other than the two named counts as "Disconnected".
QString vpnStatusText(int status) {
    switch (status) {
    case TunnelStatus::Connecting:
        return QStringLiteral("Connecting");
    case TunnelStatus::Connected:
        return QStringLiteral("Connected");
    default:
        return QStringLiteral("Disconnected");
    }
}

} // namespace

AppManagerConnectionSource& AppManagerConnectionSource::shared() {
    static AppManagerConnectionSource source;
    return source;
}

bool AppManagerConnectionSource::isConnectedWithFailover() const {
    return AppManager::shared().sessionDials().isConnectedWithFailover;
}

// Writes the same session record that isConnectedWithFailover() reads.
void AppManagerConnectionSource::setConnectedWithFailover(bool failover) {
    AppManager::shared().sessionDials().isConnectedWithFailover = failover;
}

qint64 AppManagerConnectionSource::connectionAttempts() const {
    return AppManager::shared().sessionDials().connectionAttempts;
}

// With no protocol name to give, the text of a default OutsideText stands in, so callers need not
// handle an absent value.
QString AppManagerConnectionSource::selectedProtocolName() const {
    return AppManager::selectedProtocolName().value_or(OutsideText()).rawString();
}

QString AppManagerConnectionSource::selectedProtocolSlug() const {
    return AppManager::selectedProtocolSlug().value_or(OutsideText()).rawString();
}

std::optional<AnalyticsSdkState> AppManagerConnectionSource::sdkState() const {
    const TunnelManager* sdk = TunnelManager::sharedInstance();
    // No SDK instance gives no state at all, which differs from a state that says "Disconnected".
    if (!sdk) {
        return std::nullopt;
    }
    AnalyticsSdkState state;
    state.vpnStatus = vpnStatusText(sdk->getCurrentVPNStatus());
    // The status is reported even without connection details; a field missing from the details
    // becomes an empty string.
    if (const std::optional<TunnelConnectionDetails> details = sdk->tunnelConnectionDetails()) {
        state.details = AnalyticsSdkState::Details{
            details->serverType.value_or(QString()), details->serverAddress.value_or(QString()),
            details->protocol.value_or(QString()), details->isDialedWithOptimization};
    }
    return state;
}

bool AppManagerConnectionSource::isStartPagePopupShown() const {
    return AppManager::shared().isStartPagePopupShown;
}

bool AppManagerConnectionSource::isRedirectedToStartPage() const {
    return AppManager::shared().isRedirectedToStartPage;
}

bool AppManagerConnectionSource::canShowStartPagePopup() const {
    return AppManager::shared().canShowStartPagePopup;
}
