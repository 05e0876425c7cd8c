#pragma once

#include <QString>
#include <functional>

// What the server screens ask of the program around them when the user picks: whether the network
// can be reached, the no-internet sheet, and a plain alert sheet on the main window. The program
// uses the real ones; tests put in their own.
struct PickEnvironment {
    std::function<bool()> isNetworkReachable;
    std::function<void()> showNoInternetAlert;
    // An alert with one OK button and a completion that does nothing.
    std::function<void(const QString& title, const QString& message)> showAlert;

    // The connection manager's reachability, the shared no-internet sheet, the main window's alert.
    static PickEnvironment program();
};
