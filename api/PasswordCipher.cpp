/*
 * Turns a clear password into Base64 ciphertext and back, with one helper driving the OpenSSL
 * cipher in either direction. Encryption goes from UTF-8 bytes through the cipher to Base64;
 * decryption reverses these steps and ends with a strict UTF-8 check. The forms without a key ask
 * CryptoHelper for it at each call, so no state is kept between calls.
 */
#include "PasswordCipher.h"

#include "CryptoHelper.h"

#include <QByteArray>
#include <QStringDecoder>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr qsizetype kKeyLength = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Runs AES-128-CBC with PKCS#7 padding over the input; nothing when the key is not 16 bytes or
// the cipher fails (a wrong key or broken padding on decryption).
std::optional<QByteArray> run(bool encrypt, const QByteArray& input, const QString& keyText) {
    // The length counts bytes, not characters: 15 ASCII letters and one two-byte letter make 17
    // and are refused. OpenSSL gets a bare pointer and reads 16 bytes from it, so this check must
    // come before the init call.
    const QByteArray key = keyText.toUtf8();
    if (key.size() != kKeyLength) {
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes, keyBytes, encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding can make the output up to one block longer than the input: 16 bytes encrypt to 32,
    // an empty password to 16. The unused rest is cut off at the end by the counts OpenSSL
    // reports.
    QByteArray out(input.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (!input.isEmpty() && EVP_CipherUpdate(ctx.get(), outBytes, &written,
                                             reinterpret_cast<const unsigned char*>(input.constData()),
                                             static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    out.truncate(written + finalWritten);
    return out;
}

} // namespace

std::optional<QString> PasswordCipher::encrypt(const QString& password, const QString& key) {
    const auto cipherText = run(true, password.toUtf8(), key);
    if (!cipherText) {
        return std::nullopt;
    }
    return QString::fromLatin1(cipherText->toBase64());
}

std::optional<QString> PasswordCipher::encrypt(const QString& password) {
    return encrypt(password, CryptoHelper::passwordKey());
}

PasswordCipher::Deciphered PasswordCipher::decrypt(const QString& stored, const QString& key) {
    const auto bytes = CryptoHelper::decodeBase64(stored);
    if (!bytes) {
        return {Deciphered::Outcome::NotBase64, stored};
    }
    const auto plain = run(false, *bytes, key);
    if (!plain) {
        return {};
    }
    // The conversion runs when the result becomes a QString, so hasError() means something only
    // after that line. Stateless makes a character cut off at the end an error as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = decoder.decode(*plain);
    if (decoder.hasError()) {
        return {};
    }
    return {Deciphered::Outcome::Deciphered, password};
}

PasswordCipher::Deciphered PasswordCipher::decrypt(const QString& stored) {
    return decrypt(stored, CryptoHelper::passwordKey());
}
