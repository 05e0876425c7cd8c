/*
 * Joins the user name and the password from their two stores into one answer, with three ways of
 * deciphering on top. Every reader goes through read; stored only drops the reason for a missing
 * pair. When deciphering fails, forSmartOrManualDial keeps the stored text, forParameterDial
 * answers none and forKeyDial answers Unreadable.
 */
#include "VpnCredentials.h"

#include "api/PasswordCipher.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"

namespace {

bool passwordIsEnciphered() {
    return DefaultsKeys::isSavedPasswordEnciphered.value();
}

} // namespace

void VpnCredentials::stored(PairDone done) {
    read([done = std::move(done)](const Read& found) {
        done(found.outcome == Outcome::Ready ? std::optional<Pair>(found.pair) : std::nullopt);
    });
}

void VpnCredentials::read(ReadDone done) {
    CredentialStore::read(DefaultsKeys::vpnPassword.name(),
                          [done = std::move(done)](const std::optional<QString>& password) {
                              // The user name is read with the answer, so both describe the same moment.
                              const std::optional<QString> userName = DefaultsKeys::vpnUserName.value();
                              // Tested before the user name, so with both missing the outcome is
                              // NoPassword.
                              if (!password) {
                                  done({Outcome::NoPassword, {}});
                              } else if (!userName) {
                                  done({Outcome::NoUserName, {}});
                              } else {
                                  done({Outcome::Ready, Pair{*userName, *password}});
                              }
                          });
}

// Leaves isSavedPasswordEnciphered as it is: the flag has to match the form of the password kept
// here, since the dial readers decide by it.
void VpnCredentials::store(const QString& username, const QString& password) {
    CredentialStore::write(DefaultsKeys::vpnPassword.name(), password);
    DefaultsKeys::vpnUserName.set(username);
}

void VpnCredentials::forSmartOrManualDial(ReadDone done) {
    // Taken by value because the clear password replaces the stored one inside the pair.
    read([done = std::move(done)](Read found) {
        if (found.outcome == Outcome::Ready && passwordIsEnciphered()) {
            if (const auto deciphered = PasswordCipher::decrypt(found.pair.password);
                deciphered.outcome != PasswordCipher::Deciphered::Outcome::Failed) {
                found.pair.password = deciphered.password;
            }
        }
        done(found);
    });
}

void VpnCredentials::forParameterDial(PairDone done) {
    stored([done = std::move(done)](std::optional<Pair> pair) {
        // A password not marked as enciphered ends here as none, whereas the other two dials pass
        // it on unchanged.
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
    read([done = std::move(done)](Read found) {
        if (found.outcome == Outcome::Ready && passwordIsEnciphered()) {
            const auto deciphered = PasswordCipher::decrypt(found.pair.password);
            if (deciphered.outcome == PasswordCipher::Deciphered::Outcome::Failed) {
                // Answers with an empty pair, so the caller cannot dial with the undeciphered
                // text.
                done({Outcome::Unreadable, {}});
                return;
            }
            found.pair.password = deciphered.password;
        }
        done(found);
    });
}
