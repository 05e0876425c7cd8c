#pragma once

#include <QString>
#include <optional>

// How the connecting screen dials the user's choice, decided when it comes on screen.
enum class ConnectRoute {
    SmartConnect, // the SDK's own pick, with the stored credentials
    Manual,       // the dedicated host of the choice
    PreSharedKey, // a key from the back end first, then the key dial
    ByParameters, // the stored country slug, city id or channel id
};

// The route of a choice: smart connect and manual while no VPN is up; a purpose always through the
// pre-shared key; everything else through the key while the global switch asks for it, else by
// parameters.
ConnectRoute connectRouteFor(const std::optional<QString>& serverType, bool vpnConnected,
                             bool usePskMechanism);
