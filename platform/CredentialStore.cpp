#include "CredentialStore.h"

#include "platform/Logging.h"

// libsecret's headers use "signals" as an identifier, which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>

namespace {

const char* const kService = "com.tarvo.mac";

const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.tarvo.mac.Credential",
                                         SECRET_SCHEMA_NONE,
                                         {
                                             {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         },
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

// Reports the failure without the secret or the item's contents.
void reportError(const char* operation, const QString& account, GError* error) {
    if (error) {
        qCDebug(lcPlatform, "CredentialStore: %s of %s failed: %s", operation, qPrintable(account),
                error->message);
        g_error_free(error);
    }
}

} // namespace

namespace CredentialStore {

bool write(const QString& account, const QString& secret) {
    GError* error = nullptr;
    const QByteArray accountUtf8 = account.toUtf8();
    const QByteArray secretUtf8 = secret.toUtf8();
    const QByteArray label = QByteArrayLiteral("Tarvo ") + accountUtf8;
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                   secretUtf8.constData(), nullptr, &error, "service",
                                                   kService, "account", accountUtf8.constData(), nullptr);
    reportError("write", account, error);
    return ok;
}

std::optional<QString> read(const QString& account) {
    GError* error = nullptr;
    const QByteArray accountUtf8 = account.toUtf8();
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", kService, "account",
                                                accountUtf8.constData(), nullptr);
    reportError("read", account, error);
    if (!secret) {
        return std::nullopt;
    }
    QString value = QString::fromUtf8(secret);
    secret_password_free(secret);
    return value;
}

bool remove(const QString& account) {
    GError* error = nullptr;
    const QByteArray accountUtf8 = account.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &error, "service", kService, "account",
                               accountUtf8.constData(), nullptr);
    if (error) {
        reportError("delete", account, error);
        return false;
    }
    return true;
}

} // namespace CredentialStore
