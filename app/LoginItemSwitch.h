#pragma once

#include <functional>

// Switches the login item (the launcher that starts Tarvo when the user logs in). The switch itself
// belongs to the application delegate's quit, logout and login-item code; the settings screen only
// asks for it through this hook, which the application installs at start. Main thread only.
class LoginItemSwitch {
public:
    // Turns the login item on or off; answers whether that succeeded.
    using Handler = std::function<bool(bool enabled)>;

    LoginItemSwitch() = delete;

    // Replaces the handler; an empty one removes it.
    static void setHandler(Handler handler);
    static bool hasHandler();
    // Asks the installed handler; false (nothing switched) without one.
    static bool setLaunchAtLogin(bool enabled);
};
