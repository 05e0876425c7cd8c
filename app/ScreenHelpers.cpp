/*
 * Resets stored choices, shows alerts on the main window and checks the form of e-mail addresses.
 * The alert functions all end in one local function, which finds the window controller through the
 * application delegate. Messages given as plain strings are wrapped as OutsideText on the way, so
 * that function handles a single message type.
 */
#include "ScreenHelpers.h"

#include "AppDelegate.h"
#include "MainWindowInterface.h"
#include "api/OutsideTextKeys.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

void resetUserSelections() {
    for (const DefaultsKeys::Key* key : DefaultsKeys::favoriteListKeys) {
        key->remove();
    }
    // Set rather than removed, so the result does not depend on how a missing key reads.
    DefaultsKeys::selectedCountryAutomatic.set(true);
    for (const DefaultsKeys::Key* key : DefaultsKeys::selectedProtocolKeys) {
        key->remove();
    }
    for (const DefaultsKeys::Key* key : DefaultsKeys::settingsSwitchKeys) {
        key->remove();
    }
}

namespace {

void showCustomAlert(const QString& title, const OutsideText& message, bool withCancel,
                     std::function<void(int)> completion) {
    AppDelegate* delegate = AppDelegate::shared();
    MainWindowInterface* windowController = delegate ? delegate->tarvoWindowController() : nullptr;
    // The completion is dropped here without being called, so a caller must not leave necessary
    // work to it.
    if (!windowController) {
        return;
    }
    windowController->showCustomAlert(
        title, message,
        {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), withCancel}},
        std::move(completion));
}

} // namespace

void showAlert(const QString& title, const OutsideText& message) {
    showCustomAlert(title, message, false, [](int) {});
}

void showAlert(const QString& title, const QString& ownMessage) {
    showAlert(title, OutsideText::composed(ownMessage, {}));
}

void showConfirmationAlert(const QString& title, const QString& message,
                           std::function<void(int)> completion) {
    showCustomAlert(title, OutsideText::composed(message, {}), true, std::move(completion));
}

void showNoInternetAlert() {
    showAlert(QStringLiteral("Error"), L("No Internet Connection."));
}

bool isValidEmail(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}")));
    return pattern.match(text).hasMatch();
}
