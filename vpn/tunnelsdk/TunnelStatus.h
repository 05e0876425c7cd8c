#pragma once

// The values of TunnelManager::getCurrentVPNStatus(). Callers compare with the numbers: 0 and 1
// are "not connected", 2 "connecting", 3 "connected".
namespace TunnelStatus {
inline constexpr int Idle = 0;         // nothing dialled since set-up, or the VPN profile was removed
inline constexpr int Disconnected = 1; // the last dial or connection has ended
inline constexpr int Connecting = 2;
inline constexpr int Connected = 3;
} // namespace TunnelStatus
