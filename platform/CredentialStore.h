#pragma once

#include <QString>
#include <optional>

// Secrets of the signed-in user ("sVPNPassword", "App_Psk") in the desktop's Secret Service.
// Calls are synchronous, so callers can read a secret inline. There is no clear-text fallback:
// without a Secret Service a read gives nothing and a write or delete fails.
namespace CredentialStore {

bool write(const QString& account, const QString& secret);
std::optional<QString> read(const QString& account);
// True when the item is gone afterwards (also when there was none).
bool remove(const QString& account);

} // namespace CredentialStore
