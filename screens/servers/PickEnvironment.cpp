/*
 * Binds the three hooks to the running program. The lambdas capture nothing and look up their
 * targets when called.
 */
#include "PickEnvironment.h"

#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "app/ScreenHelpers.h"
#include "vpn/AppManager.h"

PickEnvironment PickEnvironment::program() {
    PickEnvironment environment;
    environment.isNetworkReachable = [] { return AppManager::isNetworkReachable(); };
    // The leading :: reaches the global function; the bare name would find the member.
    environment.showNoInternetAlert = [] { ::showNoInternetAlert(); };
    environment.showAlert = [](const QString& title, const QString& message) {
        AppDelegate* delegate = AppDelegate::shared();
        MainWindowInterface* window = delegate ? delegate->tarvoWindowController() : nullptr;
        // Without a delegate or a window the alert is dropped silently.
        if (window) {
            window->showCustomAlert(
                title, message,
                {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}},
                [](int) {});
        }
    };
    return environment;
}
