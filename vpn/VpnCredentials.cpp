#include "VpnCredentials.h"

#include "api/PasswordCipher.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

namespace {

const QString kUserName = QStringLiteral("sVPNUserName");
const QString kPasswordItem = QStringLiteral("sVPNPassword");
const QString kPasswordEnciphered = QStringLiteral("isSavedPwdEnc");

bool passwordIsEnciphered() {
    return UserDefaults::standard().boolValue(kPasswordEnciphered);
}

} // namespace

std::optional<VpnCredentials::Pair> VpnCredentials::stored() {
    const UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.holdsString(kUserName)) {
        return std::nullopt;
    }
    const std::optional<QString> password = CredentialStore::read(kPasswordItem);
    if (!password) {
        return std::nullopt;
    }
    return Pair{defaults.string(kUserName).value_or(QString()), *password};
}

bool VpnCredentials::store(const QString& username, const QString& password) {
    UserDefaults::standard().set(kUserName, username);
    return CredentialStore::write(kPasswordItem, password);
}

std::optional<VpnCredentials::Pair> VpnCredentials::forSmartOrManualDial() {
    std::optional<Pair> pair = stored();
    if (pair && passwordIsEnciphered()) {
        if (const auto deciphered = PasswordCipher::decrypt(pair->password);
            deciphered.outcome != PasswordCipher::Deciphered::Outcome::Failed) {
            pair->password = deciphered.password;
        }
    }
    return pair;
}

std::optional<VpnCredentials::Pair> VpnCredentials::forParameterDial() {
    std::optional<Pair> pair = stored();
    if (!pair || !passwordIsEnciphered()) {
        return std::nullopt;
    }
    const auto deciphered = PasswordCipher::decrypt(pair->password);
    if (deciphered.outcome == PasswordCipher::Deciphered::Outcome::Failed) {
        return std::nullopt;
    }
    pair->password = deciphered.password;
    return pair;
}

VpnCredentials::Read VpnCredentials::forKeyDial() {
    std::optional<Pair> pair = stored();
    if (!pair) {
        return {Outcome::Missing, {}};
    }
    if (passwordIsEnciphered()) {
        const auto deciphered = PasswordCipher::decrypt(pair->password);
        if (deciphered.outcome == PasswordCipher::Deciphered::Outcome::Failed) {
            return {Outcome::Unreadable, {}};
        }
        pair->password = deciphered.password;
    }
    return {Outcome::Ready, *pair};
}
