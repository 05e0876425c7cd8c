#pragma once

#include "vpn/ConnectionPhase.h"

#include <functional>
#include <optional>

// Asks the main window for the screens of a connection phase. The switch keeps the program-wide
// connected flag itself (set for Connected, cleared for Idle, as the last step after the screens)
// and remembers the phase asked for last; the screens are shown by the handler that the main view controller
// installs. Until one is installed, a switch changes only the flag and the remembered phase. Main thread
// only.
void switchMainScreen(ConnectionPhase phase);

// True from the connected phase (or a successful connection) until the idle phase.
bool isVPNConnected();
void setVPNConnected(bool connected);

class MainScreenSwitch {
public:
    using Handler = std::function<void(ConnectionPhase phase)>;

    MainScreenSwitch() = delete;

    // Replaces the handler that shows the screens; an empty one removes it.
    static void setHandler(Handler handler);
    // The phase of the latest switch; none before the first.
    static std::optional<ConnectionPhase> lastRequestedPhase();
};
