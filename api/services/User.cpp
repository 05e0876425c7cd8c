#include "User.h"

#include "api/OutsideTextKeys.h"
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

void store(UserDefaults& defaults, const DefaultsKeys::Key& key, const std::optional<OutsideText>& value) {
    store(defaults, key, value ? std::optional(value->rawString()) : std::nullopt);
}

} // namespace

void User::parse(const QVariantMap& body) {
    using namespace ReplyValue;
    using Kind = OutsideText::Kind;
    email = outsideText(body.value(QStringLiteral("sEmail")), Kind::Address);
    username = outsideText(body.value(QStringLiteral("sUserName")), Kind::Name);
    firstName = outsideText(body.value(QStringLiteral("sFirstName")), Kind::Name);
    lastName = outsideText(body.value(QStringLiteral("sLastName")), Kind::Name);
    deviceId = outsideText(body.value(QStringLiteral("sDeviceId")), Kind::Identifier);
    clientId = integer(body.value(QStringLiteral("iClientId")));
    isPremium = integer(body.value(QStringLiteral("iIsPremium")));
    expiry = outsideText(body.value(QStringLiteral("sExpiry")), Kind::Name);
    plan = outsideText(body.value(QStringLiteral("sPlan")), Kind::Name);
    iIsLifetimeUser = boolean(body.value(QStringLiteral("iIsLifetimeUser")));
    sVPNPassword = opaqueText(body.value(QStringLiteral("sVPNPassword")));
    sVPNUserName = opaqueText(body.value(QStringLiteral("sVPNUserName")));
    sSKU = outsideText(body.value(QStringLiteral("sSKU")), Kind::Identifier);
    GUID = outsideText(body.value(QStringLiteral("sGUID")), Kind::Identifier);
    isNewlyCreated = boolean(body.value(QStringLiteral("iIsNewlyCreated"))).value_or(false);
    uuid = outsideText(body.value(QStringLiteral("sUuid")), Kind::Identifier);
    m_readFromBody = true;
}

void User::save() const {
    auto& defaults = UserDefaults::standard();
    // A record without the password removes the account's item: the one stored for the account as
    // it is signed in, before this record's client id replaces the stored one.
    if (!sVPNPassword) {
        CredentialStore::remove(kVPNPasswordItem);
    }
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
    // The password goes to the credential store only, which holds it for this run at once, for the
    // account whose client id was just stored; nothing here waits for its service, so no later
    // answer can write a key of this account.
    if (sVPNPassword) {
        CredentialStore::write(kVPNPasswordItem, *sVPNPassword);
    }
    DefaultsKeys::isSavedPasswordEnciphered.set(true, defaults);
    store(defaults, DefaultsKeys::vpnUserName, sVPNUserName);
    store(defaults, DefaultsKeys::sku, sSKU);
    store(defaults, DefaultsKeys::guid, GUID);
    store(defaults, DefaultsKeys::isNewlyCreated, isNewlyCreated);
    store(defaults, DefaultsKeys::isLifetimeUser, iIsLifetimeUser);
}
