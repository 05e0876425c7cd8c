#include "User.h"

#include "api/ApiLog.h"
#include "api/ReplyValue.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

namespace {

const QString kVPNPasswordItem = QStringLiteral("sVPNPassword");

template <class T> void store(UserDefaults& defaults, const QString& key, const std::optional<T>& value) {
    if (value) {
        defaults.set(key, QVariant::fromValue<T>(*value));
    } else {
        defaults.remove(key);
    }
}

} // namespace

void User::parse(const QVariantMap& body) {
    using namespace ReplyValue;
    email = text(body.value(QStringLiteral("sEmail")));
    username = text(body.value(QStringLiteral("sUserName")));
    firstName = text(body.value(QStringLiteral("sFirstName")));
    lastName = text(body.value(QStringLiteral("sLastName")));
    deviceId = text(body.value(QStringLiteral("sDeviceId")));
    clientId = integer(body.value(QStringLiteral("iClientId")));
    isPremium = integer(body.value(QStringLiteral("iIsPremium")));
    expiry = text(body.value(QStringLiteral("sExpiry")));
    plan = text(body.value(QStringLiteral("sPlan")));
    iIsLifetimeUser = boolean(body.value(QStringLiteral("iIsLifetimeUser")));
    sVPNPassword = text(body.value(QStringLiteral("sVPNPassword")));
    sVPNUserName = text(body.value(QStringLiteral("sVPNUserName")));
    sSKU = text(body.value(QStringLiteral("sSKU")));
    GUID = text(body.value(QStringLiteral("sGUID")));
    isNewlyCreated = boolean(body.value(QStringLiteral("iIsNewlyCreated"))).value_or(false);
    uuid = text(body.value(QStringLiteral("sUuid")));
    store(UserDefaults::standard(), QStringLiteral("sUuid"), uuid);
}

void User::save(std::function<void()> saved) const {
    auto& defaults = UserDefaults::standard();
    store(defaults, QStringLiteral("sEmail"), email);
    store(defaults, QStringLiteral("sUserName"), username);
    store(defaults, QStringLiteral("sFirstName"), firstName);
    store(defaults, QStringLiteral("sLastName"), lastName);
    store(defaults, QStringLiteral("sDeviceId"), deviceId);
    store(defaults, QStringLiteral("iClientId"), clientId);
    store(defaults, QStringLiteral("iIsPremium"), isPremium);
    store(defaults, QStringLiteral("sExpiry"), expiry);
    store(defaults, QStringLiteral("sPlan"), plan);
    // The fields after the password are written once the credential store has answered, which
    // may take as long as its unlock prompt stays open; the caller's next steps follow them.
    auto rest = [record = *this, saved = std::move(saved)] {
        auto& later = UserDefaults::standard();
        later.set(QStringLiteral("isSavedPwdEnc"), true);
        store(later, QStringLiteral("sVPNUserName"), record.sVPNUserName);
        store(later, QStringLiteral("sSKU"), record.sSKU);
        store(later, QStringLiteral("sGUID"), record.GUID);
        store(later, QStringLiteral("iIsNewlyCreated"), record.isNewlyCreated);
        store(later, QStringLiteral("iIsLifetimeUser"), record.iIsLifetimeUser);
        if (saved) {
            saved();
        }
    };
    // The password goes to the credential store only; when its service refuses it, the store keeps
    // it for this run and the dials of this run still find it. The debug lines never name the
    // secret, only what happened to it.
    if (sVPNPassword) {
        CredentialStore::write(
            kVPNPasswordItem, *sVPNPassword, [rest = std::move(rest)](bool savedInService) {
                if (!savedInService) {
                    qCDebug(lcApi).noquote() << "User:"
                                             << "the VPN password is kept for this session only";
                }
                rest();
            });
    } else {
        CredentialStore::remove(kVPNPasswordItem, [rest = std::move(rest)](bool removed) {
            if (!removed) {
                qCDebug(lcApi).noquote()
                    << "User:"
                    << "the stored VPN password could not be removed from the credential store";
            }
            rest();
        });
    }
}
