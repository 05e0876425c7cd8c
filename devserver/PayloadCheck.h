#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// The cipher checks of devserver: deciphers request bodies with the build's payload key and
// vector and verifies "sSignature" against "sDateTime" with the signature salt.
class PayloadCheck {
public:
    // Reads VECTOR_KEY, IV_KEY and SALT_TARVO from a secrets property list (or an Info.plist).
    // Nothing when the file or a key is missing; error says which.
    static std::optional<PayloadCheck> fromSecretsFile(const QString& path, QString* error);

    PayloadCheck(QByteArray key, QByteArray iv, QString salt);

    // The JSON object of an enciphered Base64 text; nothing when it does not decipher to one.
    std::optional<QVariantMap> decipher(const QString& base64) const;
    // Base64 of the enciphered text (for replies that carry enciphered members).
    std::optional<QString> encipher(const QString& text) const;

    // "sSignature" equals the MD5 hex of "sDateTime" followed by the salt.
    bool signatureValid(const QVariantMap& body) const;

private:
    QByteArray m_key;
    QByteArray m_iv;
    QString m_salt;
};
