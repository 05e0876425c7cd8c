// Logout of the application delegate.
#include "AppDelegate.h"
#include "AppLog.h"
#include "api/ApiError.h"
#include "api/Misc.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthService.h"
#include "platform/AccountSession.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <memory>

QStringList AppDelegate::logoutKeys() {
    return DefaultsKeys::accountKeyNames();
}

void AppDelegate::clearUserKeysOnLogout() {
    UserDefaults& defaults = UserDefaults::standard();
    DefaultsKeys::selectedServerType.set(QStringLiteral("Smart Connect"));
    DefaultsKeys::selectedCountryAutomatic.set(true);
    // The secrets leave the credential store; the next account must not find them. The store
    // forgets them at once, so every later read misses them while the deletion is still on its way
    // to the Secret Service (which may wait on its unlock prompt); nobody waits for it here, and a
    // quit that comes meanwhile gives it a moment (applicationWillTerminate).
    for (const DefaultsKeys::Key* item : DefaultsKeys::credentialKeys) {
        const QString name = item->name();
        CredentialStore::remove(name, [name](bool removed) {
            if (!removed) {
                qCDebug(lcApp) << "the credential store item" << name << "could not be removed";
            }
        });
    }
    for (const QString& key : logoutKeys()) {
        defaults.remove(key);
    }
}

void AppDelegate::logoutUserFromApplication() {
    UserDefaults& defaults = UserDefaults::standard();
    if (!DefaultsKeys::clientId.isStored()) {
        return;
    }
    TunnelManager* sdk = AppManager::shared().tunnelManager();
    if (sdk) {
        sdk->disconnectVPN();
    }
    // A client id that is not an integer logs out locally; the back end is not told.
    const std::optional<qint64> clientId = DefaultsKeys::clientId.value();
    std::shared_ptr<AuthInput> input;
    if (clientId) {
        input = std::make_shared<AuthInput>();
        input->deviceId = Uuid::makeString();
        input->deviceToken = Uuid::makeString();
        input->deviceType = QStringLiteral("mac");
        input->dateTime = Misc::currentDateTime();
        input->locale = QStringLiteral("en");
        input->signature = Misc::requestSignature(*input->dateTime);
        input->token = Misc::clientToken(*clientId);
    } else {
        qCDebug(lcApp) << "the stored client id is not an integer; the device is not unregistered";
    }
    const QVariant deviceToken = DefaultsKeys::deviceToken.object();

    // Whatever the signed-out session still waits for (a credential store's answer held by its
    // unlock prompt, a profile reply) does nothing when it comes.
    AccountSession::end();
    // The tunnel kept the last dial's clear password for a reconnect; no copy outlives the account.
    if (sdk) {
        sdk->forgetCredentials();
    }
    clearUserKeysOnLogout();
    DefaultsKeys::isUserLoggedIn.set(false);
    if (m_tarvoMainViewController) {
        QMetaObject::invokeMethod(m_tarvoMainViewController.data(), "reloadMenu");
    }
    defaults.synchronize();
    defaults.set(DefaultsKeys::deviceToken.name(), deviceToken); // absent stays absent
    NotificationCenter::defaultCenter().post(QStringLiteral("USER_LOGOUT"));

    if (input) {
        const qint64 id = *clientId;
        createAccessToken([this, input, id] {
            if (const std::shared_ptr<AuthService> service = m_service.authService) {
                service->unregisterDevice(
                    *input, id, [](const std::shared_ptr<AuthResponse>&) {}, [](const ApiError&) {});
            }
        });
    }
    if (m_tarvoMainViewController) {
        QMetaObject::invokeMethod(m_tarvoMainViewController.data(), "selectMenuItem", Q_ARG(int, 0));
    }
}
