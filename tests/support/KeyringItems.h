#pragma once

// The Secret Service's own items of the credential store's schema, read and written past the store
// and its memory of this run: what the next run of the program would find, or what an earlier run
// left. The calls block, so they suit only an unlocked keyring. Programs that include this link
// libsecret (PkgConfig::LIBSECRET).
#include "platform/CredentialStoreSchema.h"

#include <QString>
#include <optional>

namespace TestSupport {

// The item's secret as the keyring keeps it; none when it has no such item.
inline std::optional<QString> keyringItem(const QString& account) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(CredentialStoreSchema::schema(), nullptr, &error, "service",
                                                CredentialStoreSchema::kService, "account",
                                                account.toUtf8().constData(), nullptr);
    if (error) {
        g_error_free(error);
    }
    if (!secret) {
        return std::nullopt;
    }
    const QString value = QString::fromUtf8(secret);
    secret_password_free(secret);
    return value;
}

// Puts the item into the keyring as an earlier run would have left it; true when the keyring took it.
inline bool putKeyringItem(const QString& account, const QString& secret) {
    GError* error = nullptr;
    const bool stored = secret_password_store_sync(CredentialStoreSchema::schema(), SECRET_COLLECTION_DEFAULT,
                                                   "Tarvo test item", secret.toUtf8().constData(), nullptr,
                                                   &error, "service", CredentialStoreSchema::kService,
                                                   "account", account.toUtf8().constData(), nullptr);
    if (error) {
        g_error_free(error);
    }
    return stored;
}

} // namespace TestSupport
