#pragma once

#include <QString>
#include <optional>

// The cipher of the stored VPN password: AES-128 in CBC mode with PKCS#7 padding, whose key and
// initialisation vector are both the UTF-8 bytes of a 16-byte text (the UNI_SPE value by default),
// carried as standard Base64. The back end sends the password in this form and the program keeps
// it so; it is deciphered only right before a dial.
class PasswordCipher {
public:
    PasswordCipher() = delete;

    struct Deciphered {
        enum class Outcome {
            Deciphered, // password holds the clear text
            NotBase64,  // the stored text is not Base64: it is the password itself
            Failed,     // the key is unusable, the decryption failed or its result is not UTF-8
        };
        Outcome outcome = Outcome::Failed;
        QString password; // empty when Failed
    };

    // Base64 of the ciphertext; nothing when the key is not 16 bytes of UTF-8.
    static std::optional<QString> encrypt(const QString& password, const QString& key);
    static std::optional<QString> encrypt(const QString& password);

    static Deciphered decrypt(const QString& stored, const QString& key);
    static Deciphered decrypt(const QString& stored);
};
