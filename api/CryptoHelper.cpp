/*
 * Enciphers text to Base64 and back with OpenSSL's AES-GCM. The short forms of encrypt and decrypt
 * fetch the configured key and vector, decoded from hex once, and pass them to the explicit forms,
 * which do the work on a fresh context for each call. The message layout is ciphertext followed by
 * the tag, and both directions must agree on it. Any failing step gives nothing instead of a
 * partial result.
 */
#include "CryptoHelper.h"

#include "Config.h"

#include <QStringDecoder>
#include <memory>
#include <openssl/evp.h>

namespace {

// In bytes. It sizes the output, marks where ciphertext ends and sets the shortest message decrypt
// accepts.
constexpr int kTagLength = 16;

// Frees the context on every return path, including the early ones.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The key's length in bytes picks the AES variant, so 64 hex digits give 32 bytes and AES-256.
// Another length gives null, which makes makeContext fail.
const EVP_CIPHER* gcmCipher(qsizetype keyLength) {
    switch (keyLength) {
    case 16:
        return EVP_aes_128_gcm();
    case 24:
        return EVP_aes_192_gcm();
    case 32:
        return EVP_aes_256_gcm();
    default:
        return nullptr;
    }
}

// Sets up a GCM context for the key and vector; the vector's length is set explicitly so that
// vectors other than the usual 12 bytes are taken as they are.
CipherContext makeContext(bool encrypt, const QByteArray& key, const QByteArray& iv) {
    const EVP_CIPHER* cipher = gcmCipher(key.size());
    if (!cipher || iv.isEmpty()) {
        return nullptr;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        return nullptr;
    }
    const int enc = encrypt ? 1 : 0;
    // The order matters: the cipher is chosen first, then the vector length, and only then are key
    // and vector loaded. Loading the vector earlier would read it with the default length of 12
    // bytes.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr, enc) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr,
                          reinterpret_cast<const unsigned char*>(key.constData()),
                          reinterpret_cast<const unsigned char*>(iv.constData()), enc) != 1) {
        return nullptr;
    }
    return ctx;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

// Two digits make one byte: "4a" gives 4 and 10, so (4 << 4) | 10 = 74. An empty text gives an
// empty array, not a failure; as a key or vector it is refused later by makeContext.
std::optional<QByteArray> CryptoHelper::bytes(const QString& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(hex.size() / 2);
    auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') {
            return u - '0';
        }
        if (u >= 'a' && u <= 'f') {
            return u - 'a' + 10;
        }
        if (u >= 'A' && u <= 'F') {
            return u - 'A' + 10;
        }
        return -1;
    };
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.append(static_cast<char>((high << 4) | low));
    }
    return out;
}

std::optional<QByteArray> CryptoHelper::decodeBase64(const QString& text) {
    const QByteArray ascii = text.toLatin1();
    // Characters outside Latin-1 do not survive the conversion as Base64 characters, so they are
    // refused here or in the loop below.
    if (ascii.size() != text.size() || ascii.size() % 4 != 0) {
        return std::nullopt;
    }
    qsizetype padding = 0;
    // At most two "=" count as padding. A third, or one in the middle, is met by the loop below
    // and refused, since "=" is not in its alphabet.
    while (padding < 2 && padding < ascii.size() && ascii[ascii.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (qsizetype i = 0; i < ascii.size() - padding; ++i) {
        if (!isBase64Char(ascii[i])) {
            return std::nullopt;
        }
    }
    auto result = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

const std::optional<QByteArray>& CryptoHelper::payloadKey() {
    // The outcome is kept even when it is a failure: a malformed hex text is not tried again.
    static const std::optional<QByteArray> key = bytes(Config::vectorKey());
    return key;
}

const std::optional<QByteArray>& CryptoHelper::payloadIV() {
    static const std::optional<QByteArray> iv = bytes(Config::ivKey());
    return iv;
}

const QString& CryptoHelper::passwordKey() {
    // Taken as plain text, without the hex decoding that the payload key and vector go through.
    static const QString key = Config::uniSpe();
    return key;
}

std::optional<QString> CryptoHelper::encrypt(const QString& text) {
    const auto& iv = payloadIV();
    const auto& key = payloadKey();
    if (!iv || !key) {
        return std::nullopt;
    }
    return encrypt(text, *key, *iv);
}

std::optional<QString> CryptoHelper::decrypt(const QString& base64) {
    const auto& iv = payloadIV();
    const auto& key = payloadKey();
    if (!iv || !key) {
        return std::nullopt;
    }
    return decrypt(base64, *key, *iv);
}

std::optional<QString> CryptoHelper::encrypt(const QString& text, const QByteArray& key,
                                             const QByteArray& iv) {
    CipherContext ctx = makeContext(true, key, iv);
    if (!ctx) {
        return std::nullopt;
    }
    const QByteArray plain = text.toUtf8();
    // GCM ciphertext is as long as the plaintext, so the buffer needs only the tag on top: "hello"
    // gives 5 + 16 = 21 bytes, or 28 Base64 characters. Empty text skips the update and gives the
    // tag alone.
    QByteArray out(plain.size() + kTagLength, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (!plain.isEmpty() && EVP_CipherUpdate(ctx.get(), outBytes, &written,
                                             reinterpret_cast<const unsigned char*>(plain.constData()),
                                             static_cast<int>(plain.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    // The tag exists only after the final step, so it is fetched second and written right behind
    // the ciphertext.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, outBytes + plain.size()) != 1) {
        return std::nullopt;
    }
    return QString::fromLatin1(out.toBase64());
}

std::optional<QString> CryptoHelper::decrypt(const QString& base64, const QByteArray& key,
                                             const QByteArray& iv) {
    const auto message = decodeBase64(base64);
    // A message of exactly 16 bytes is accepted: it is the tag of an empty text.
    if (!message || message->size() < kTagLength) {
        return std::nullopt;
    }
    CipherContext ctx = makeContext(false, key, iv);
    if (!ctx) {
        return std::nullopt;
    }
    const qsizetype cipherLength = message->size() - kTagLength;
    const auto* in = reinterpret_cast<const unsigned char*>(message->constData());
    QByteArray plain(cipherLength, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0 && EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()),
                                             &written, in, static_cast<int>(cipherLength)) != 1) {
        return std::nullopt;
    }
    // A separate copy, because the control call takes a non-const pointer and the message is
    // const.
    QByteArray tag = message->right(kTagLength);
    int finalWritten = 0;
    // The expected tag must be set before the final step, which compares it. Until that succeeds
    // the bytes in plain are unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written,
                           &finalWritten) != 1) {
        return std::nullopt;
    }
    // Only valid UTF-8 becomes text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs when the result is converted to QString, so hasError() has a meaning only
    // after this line.
    QString result = decoder.decode(plain);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return result;
}
