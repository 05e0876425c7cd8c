#include "User.h"

#include "api/ReplyValue.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace {

const QString kVPNPasswordItem = DefaultsKeys::vpnPassword.name();

template <class T>
void store(UserDefaults& defaults, const DefaultsKeys::Key& key, const std::optional<T>& value) {
    if (value) {
        defaults.set(key.name(), QVariant::fromValue<T>(*value));
    } else {
        key.remove(defaults);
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
        store(defaults, DefaultsKeys::uuid, uuid);
    }
    store(defaults, DefaultsKeys::email, email);
    store(defaults, DefaultsKeys::userName, username);
    store(defaults, DefaultsKeys::firstName, firstName);
    store(defaults, DefaultsKeys::lastName, lastName);
    store(defaults, DefaultsKeys::accountDeviceId, deviceId);
    store(defaults, DefaultsKeys::clientId, clientId);
    store(defaults, DefaultsKeys::isPremium, isPremium);
    store(defaults, DefaultsKeys::expiry, expiry);
    store(defaults, DefaultsKeys::plan, plan);
    // The password goes to the credential store only, which holds it for this run at once; nothing
    // here waits for its service, so no later answer can write a key of this account.
    if (sVPNPassword) {
        CredentialStore::write(kVPNPasswordItem, *sVPNPassword);
    } else {
        CredentialStore::remove(kVPNPasswordItem);
    }
    DefaultsKeys::isSavedPasswordEnciphered.set(true, defaults);
    store(defaults, DefaultsKeys::vpnUserName, sVPNUserName);
    store(defaults, DefaultsKeys::sku, sSKU);
    store(defaults, DefaultsKeys::guid, GUID);
    store(defaults, DefaultsKeys::isNewlyCreated, isNewlyCreated);
    store(defaults, DefaultsKeys::isLifetimeUser, iIsLifetimeUser);
}
