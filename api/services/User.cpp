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

void store(UserDefaults& defaults, const QString& key, const std::optional<OutsideText>& value) {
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
