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

void VpnCredentials::stored(PairDone done) {
    CredentialStore::read(kPasswordItem, [done = std::move(done)](const std::optional<QString>& password) {
        // The user name is read with the answer, so both describe the same moment.
        const UserDefaults& defaults = UserDefaults::standard();
        if (!password || !defaults.holdsString(kUserName)) {
            done(std::nullopt);
            return;
        }
        done(Pair{defaults.string(kUserName).value_or(QString()), *password});
    });
}

void VpnCredentials::store(const QString& username, const QString& password, StoreDone done) {
    CredentialStore::write(kPasswordItem, password, [username, done = std::move(done)](bool savedInService) {
        UserDefaults::standard().set(kUserName, username);
        if (done) {
            done(savedInService);
        }
    });
}

void VpnCredentials::forSmartOrManualDial(PairDone done) {
    stored([done = std::move(done)](std::optional<Pair> pair) {
        if (pair && passwordIsEnciphered()) {
            if (const auto deciphered = PasswordCipher::decrypt(pair->password);
                deciphered.outcome != PasswordCipher::Deciphered::Outcome::Failed) {
                pair->password = deciphered.password;
            }
        }
        done(pair);
    });
}

void VpnCredentials::forParameterDial(PairDone done) {
    stored([done = std::move(done)](std::optional<Pair> pair) {
        if (!pair || !passwordIsEnciphered()) {
            done(std::nullopt);
            return;
        }
        const auto deciphered = PasswordCipher::decrypt(pair->password);
        if (deciphered.outcome == PasswordCipher::Deciphered::Outcome::Failed) {
            done(std::nullopt);
            return;
        }
        pair->password = deciphered.password;
        done(pair);
    });
}

void VpnCredentials::forKeyDial(ReadDone done) {
    stored([done = std::move(done)](std::optional<Pair> pair) {
        if (!pair) {
            done({Outcome::Missing, {}});
            return;
        }
        if (passwordIsEnciphered()) {
            const auto deciphered = PasswordCipher::decrypt(pair->password);
            if (deciphered.outcome == PasswordCipher::Deciphered::Outcome::Failed) {
                done({Outcome::Unreadable, {}});
                return;
            }
            pair->password = deciphered.password;
        }
        done({Outcome::Ready, *pair});
    });
}
