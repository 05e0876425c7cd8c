#include "User.h"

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
    m_readFromBody = true;
}

void User::save() const {
    auto& defaults = UserDefaults::standard();
    if (m_readFromBody) {
        store(defaults, QStringLiteral("sUuid"), uuid);
    }
    store(defaults, QStringLiteral("sEmail"), email);
    store(defaults, QStringLiteral("sUserName"), username);
    store(defaults, QStringLiteral("sFirstName"), firstName);
    store(defaults, QStringLiteral("sLastName"), lastName);
    store(defaults, QStringLiteral("sDeviceId"), deviceId);
    store(defaults, QStringLiteral("iClientId"), clientId);
    store(defaults, QStringLiteral("iIsPremium"), isPremium);
    store(defaults, QStringLiteral("sExpiry"), expiry);
    store(defaults, QStringLiteral("sPlan"), plan);
    // The password goes to the credential store only, which holds it for this run at once; nothing
    // here waits for its service, so no later answer can write a key of this account.
    if (sVPNPassword) {
        CredentialStore::write(kVPNPasswordItem, *sVPNPassword);
    } else {
        CredentialStore::remove(kVPNPasswordItem);
    }
    defaults.set(QStringLiteral("isSavedPwdEnc"), true);
    store(defaults, QStringLiteral("sVPNUserName"), sVPNUserName);
    store(defaults, QStringLiteral("sSKU"), sSKU);
    store(defaults, QStringLiteral("sGUID"), GUID);
    store(defaults, QStringLiteral("iIsNewlyCreated"), isNewlyCreated);
    store(defaults, QStringLiteral("iIsLifetimeUser"), iIsLifetimeUser);
}
