/*
 * Loads the payload key, vector and salt from a secrets property list and applies them to request
 * bodies. A body goes through decipher first, and the map it returns is what signatureValid
 * expects. Input that cannot be used yields nothing or false, and fromSecretsFile also writes its
 * error text.
 */
#include "PayloadCheck.h"

#include "api/CryptoHelper.h"
#include "api/Misc.h"
#include "platform/PropertyList.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<PayloadCheck> PayloadCheck::fromSecretsFile(const QString& path, QString* error) {
    const auto root = PropertyList::fromFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        *error = QStringLiteral("cannot read the secrets property list ") + path;
        return std::nullopt;
    }
    const QVariantMap secrets = root->toMap();
    // The type test matters because a missing key gives an invalid QVariant, which toString would
    // turn into an empty string.
    auto text = [&secrets](const char* key) -> std::optional<QString> {
        const QVariant value = secrets.value(QString::fromLatin1(key));
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return value.toString();
    };
    const auto key = text("VECTOR_KEY");
    const auto iv = text("IV_KEY");
    const auto salt = text("SALT_TARVO");
    const auto keyBytes = key ? CryptoHelper::bytes(*key) : std::nullopt;
    const auto ivBytes = iv ? CryptoHelper::bytes(*iv) : std::nullopt;
    // The salt only has to be present as text, while the key and the vector must also convert to
    // bytes.
    if (!keyBytes || !ivBytes || !salt) {
        *error = QStringLiteral("the secrets lack a usable VECTOR_KEY, IV_KEY or SALT_TARVO: ") + path;
        return std::nullopt;
    }
    return PayloadCheck(*keyBytes, *ivBytes, *salt);
}

PayloadCheck::PayloadCheck(QByteArray key, QByteArray iv, QString salt)
    : m_key(std::move(key))
    , m_iv(std::move(iv))
    , m_salt(std::move(salt)) {}

std::optional<QVariantMap> PayloadCheck::decipher(const QString& base64) const {
    const auto text = CryptoHelper::decrypt(base64, m_key, m_iv);
    if (!text) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that is not JSON gives a null document, so it is refused here together with arrays.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

std::optional<QString> PayloadCheck::encipher(const QString& text) const {
    return CryptoHelper::encrypt(text, m_key, m_iv);
}

bool PayloadCheck::signatureValid(const QVariantMap& body) const {
    const QVariant dateTime = body.value(QStringLiteral("sDateTime"));
    const QVariant signature = body.value(QStringLiteral("sSignature"));
    if (dateTime.typeId() != QMetaType::QString || signature.typeId() != QMetaType::QString) {
        return false;
    }
    // The comparison is case-sensitive, so the hex digits must match in case too.
    return Misc::md5Hex((dateTime.toString() + m_salt).toUtf8()) == signature.toString();
}
