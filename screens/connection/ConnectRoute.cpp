/*
 * Picks the dial route by ordered checks in which the first match wins.
 */
#include "ConnectRoute.h"

ConnectRoute connectRouteFor(const std::optional<QString>& serverType, bool vpnConnected,
                             bool usePskMechanism) {
    // With a VPN already up, "Smart Connect" falls through to the key route or, without the
    // switch, to the parameters.
    if (serverType == QStringLiteral("Smart Connect") && !vpnConnected) {
        return ConnectRoute::SmartConnect;
    }
    if (serverType == QStringLiteral("Manual Connect") && !vpnConnected) {
        return ConnectRoute::Manual;
    }
    if (serverType == QStringLiteral("Purpose") || usePskMechanism) {
        return ConnectRoute::PreSharedKey;
    }
    return ConnectRoute::ByParameters;
}
