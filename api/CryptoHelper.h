#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The payload cipher of the back end: AES-GCM (key of 16, 24 or 32 bytes from VECTOR_KEY, the
// initialisation vector from IV_KEY, 16-byte tag appended, no additional data), carried as Base64.
// The fixed initialisation vector is the back end's wire format.
class CryptoHelper {
public:
    CryptoHelper() = delete;

    // Base64 of ciphertext and tag; nothing when the key or vector is unusable.
    static std::optional<QString> encrypt(const QString& text);
    // The UTF-8 text; nothing for bad Base64, a failed tag check or text that is not UTF-8.
    static std::optional<QString> decrypt(const QString& base64);

    // The same operations with an explicit key and vector (devserver and tests use them).
    static std::optional<QString> encrypt(const QString& text, const QByteArray& key, const QByteArray& iv);
    static std::optional<QString> decrypt(const QString& base64, const QByteArray& key, const QByteArray& iv);

    // Bytes of a hex text (0-9, a-f, A-F); nothing for an odd length or a foreign character.
    static std::optional<QByteArray> bytes(const QString& hex);

    // Strict Base64 (standard alphabet, "=" padding required, nothing else allowed).
    static std::optional<QByteArray> decodeBase64(const QString& text);

    static const std::optional<QByteArray>& payloadKey();
    static const std::optional<QByteArray>& payloadIV();
    // The UNI_SPE text, key and vector of the stored VPN password's cipher.
    static const QString& passwordKey();
};
