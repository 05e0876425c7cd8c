#pragma once

#include "vpn/tunnelsdk/TunnelConnectionDetails.h"
#include "vpn/tunnelsdk/TunnelError.h"
#include "vpn/tunnelsdk/TunnelLocation.h"

#include <optional>

class TunnelManager;

// The receiver of the SDK's reports about the life of a dial. Every call arrives on the main
// thread, from the event loop: never inside the TunnelManager call that caused it.
//
// A successful dial: tunnelManagerDidConnecting (status 2), then tunnelManagerDidConnect (status
// 3, connected time and details set), then tunnelManagerDidReceivedConnectedLocation. A dial that
// fails after it began ends in tunnelManagerDialErrorReceived (status 1); the SDK's own retries
// before that are tunnelManagerOnRedialing. Every end of a dial or connection that is not a dial
// error is tunnelManagerDidDisconnect, whose details say whether disconnectVPN or cancelVPN ended
// it (isDisconnectedManually true) or it dropped (false).
class TunnelManagerDelegate {
public:
    virtual ~TunnelManagerDelegate() = default;

    // Once, after the manager has been set up.
    virtual void tunnelManagerDidInitialized(TunnelManager* manager) = 0;
    virtual void tunnelManagerDidConnecting(const std::optional<TunnelConnectionDetails>& details) = 0;
    virtual void tunnelManagerDidConnect(const std::optional<TunnelConnectionDetails>& details) = 0;
    virtual void tunnelManagerDidDisconnect(const std::optional<TunnelConnectionDetails>& details) = 0;
    // The SDK dials again by itself; details.connectionAttempts counts the attempts so far.
    virtual void tunnelManagerOnRedialing(const std::optional<TunnelConnectionDetails>& details,
                                          const std::optional<TunnelError>& error) = 0;
    virtual void tunnelManagerDialErrorReceived(const std::optional<TunnelError>& error,
                                                const std::optional<TunnelConnectionDetails>& details) = 0;
    // The tunnel is up but the internet cannot be reached through it; the status stays 3.
    virtual void
    tunnelManagerOnUnableToAccessInternet(const std::optional<TunnelError>& error,
                                          const std::optional<TunnelConnectionDetails>& details) = 0;
    virtual void tunnelManagerDidReceivedConnectedLocation(const std::optional<TunnelLocation>& location,
                                                           const std::optional<TunnelError>& error) = 0;
};
