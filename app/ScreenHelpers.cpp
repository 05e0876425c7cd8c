#include "ScreenHelpers.h"

#include "AppDelegate.h"
#include "MainWindowInterface.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

void resetUserSelections() {
    UserDefaults& defaults = UserDefaults::standard();
    for (const char* key : {"favoriteLocationCountryIDsArray", "favoriteLocationCityIDsArray",
                            "favoriteStreamingChannelIDsArray", "favoriteStreamingCountryIDsArray",
                            "favoriteUnblockingCountryIDsArray", "favoriteTorrentCountryIDsArray"}) {
        defaults.remove(QString::fromLatin1(key));
    }
    defaults.set(QStringLiteral("selected_country_automatic"), true);
    for (const char* key : {"selected_protocol_slug", "selected_protocol_id", "selected_protocol_number",
                            "selected_protocol"}) {
        defaults.remove(QString::fromLatin1(key));
    }
    for (const char* key : {"setting_redial_check", "setting_launch_startup_check",
                            "setting_autoconnect_launch_check", "setting_disconnect_VPN_check"}) {
        defaults.remove(QString::fromLatin1(key));
    }
}

namespace {

void showCustomAlert(const QString& title, const QString& message, bool withCancel,
                     std::function<void(int)> completion) {
    AppDelegate* delegate = AppDelegate::shared();
    MainWindowInterface* windowController = delegate ? delegate->tarvoWindowController() : nullptr;
    if (!windowController) {
        return;
    }
    windowController->showCustomAlert(
        title, message,
        {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), withCancel}},
        std::move(completion));
}

} // namespace

void showAlert(const QString& title, const QString& message) {
    showCustomAlert(title, message, false, [](int) {});
}

void showConfirmationAlert(const QString& title, const QString& message,
                           std::function<void(int)> completion) {
    showCustomAlert(title, message, true, std::move(completion));
}

void showNoInternetAlert() {
    showAlert(QStringLiteral("Error"), L("No Internet Connection."));
}

bool isValidEmail(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}")));
    return pattern.match(text).hasMatch();
}
