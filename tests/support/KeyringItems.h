#pragma once

// The Secret Service's own items of the credential store's schema, read and written past the store
// and its memory of this run: what the next run of the program would find, or what an earlier run
// left. The calls block, so they suit only an unlocked keyring. Programs that include this link
// libsecret (PkgConfig::LIBSECRET).
#include "platform/CredentialStoreSchema.h"

#include <QString>
#include <QStringList>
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

// Puts the item into the keyring as an earlier run would have left it, for the owner given (a client
// id as stored; empty: nobody, as while nobody is signed in) or, with none, without an owner, as an
// older program left it; true when the keyring took it.
inline bool putKeyringItem(const QString& account, const QString& secret,
                           const std::optional<QString>& owner = QString()) {
    GError* error = nullptr;
    const QByteArray accountUtf8 = account.toUtf8();
    const QByteArray ownerUtf8 = owner.value_or(QString()).toUtf8();
    const bool stored =
        owner ? secret_password_store_sync(CredentialStoreSchema::schema(), SECRET_COLLECTION_DEFAULT,
                                           "Tarvo test item", secret.toUtf8().constData(), nullptr, &error,
                                           "service", CredentialStoreSchema::kService, "account",
                                           accountUtf8.constData(), "owner", ownerUtf8.constData(), nullptr)
              : secret_password_store_sync(CredentialStoreSchema::schema(), SECRET_COLLECTION_DEFAULT,
                                           "Tarvo test item", secret.toUtf8().constData(), nullptr, &error,
                                           "service", CredentialStoreSchema::kService, "account",
                                           accountUtf8.constData(), nullptr);
    if (error) {
        g_error_free(error);
    }
    return stored;
}

// The owners of the keyring's items of that name, sorted ("<none>" for an item without an owner),
// found without unlocking the keyring and without reading a secret, so locked items count too.
inline QStringList keyringItemOwners(const QString& account) {
    GError* error = nullptr;
    GList* found = secret_password_search_sync(CredentialStoreSchema::schema(), SECRET_SEARCH_ALL, nullptr,
                                               &error, "service", CredentialStoreSchema::kService, "account",
                                               account.toUtf8().constData(), nullptr);
    QStringList owners;
    if (error) {
        owners.append(QStringLiteral("<search failed: %1>").arg(QString::fromUtf8(error->message)));
        g_error_free(error);
    }
    for (GList* item = found; item; item = item->next) {
        GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(item->data));
        const auto* owner = static_cast<const char*>(g_hash_table_lookup(attributes, "owner"));
        owners.append(owner ? QString::fromUtf8(owner) : QStringLiteral("<none>"));
        g_hash_table_unref(attributes);
    }
    g_list_free_full(found, g_object_unref);
    owners.sort();
    return owners;
}

} // namespace TestSupport
