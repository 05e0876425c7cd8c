#include "MainScreenSwitch.h"

namespace {

struct SwitchState {
    MainScreenSwitch::Handler handler;
    std::optional<ConnectionPhase> lastPhase;
    bool vpnConnected = false;
};

SwitchState& state() {
    static SwitchState instance;
    return instance;
}

} // namespace

void switchMainScreen(ConnectionPhase phase) {
    SwitchState& s = state();
    s.lastPhase = phase;
    if (s.handler) {
        // A copy: the handler may install another one while it runs.
        const MainScreenSwitch::Handler handler = s.handler;
        handler(phase);
    }
    // The flag last, after the screens of the phase: the connected and idle phases end with it.
    if (phase == ConnectionPhase::Connected) {
        state().vpnConnected = true;
    } else if (phase == ConnectionPhase::Idle) {
        state().vpnConnected = false;
    }
}

bool isVPNConnected() {
    return state().vpnConnected;
}

void setVPNConnected(bool connected) {
    state().vpnConnected = connected;
}

void MainScreenSwitch::setHandler(Handler handler) {
    state().handler = std::move(handler);
}

std::optional<ConnectionPhase> MainScreenSwitch::lastRequestedPhase() {
    return state().lastPhase;
}
