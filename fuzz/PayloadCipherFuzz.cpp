// The payload cipher over any text: decipher never crashes, and what it enciphers it deciphers to the
// same text. The key and vector are fixed test values; the hex and Base64 readers are driven too.
#include "FuzzSupport.h"
#include "api/CryptoHelper.h"

namespace {

const QByteArray kKey =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const QByteArray kIv = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    CryptoHelper::decrypt(text, kKey, kIv);
    CryptoHelper::bytes(text);
    CryptoHelper::decodeBase64(text);
    // The first bytes as a key and a vector of any length: unusable ones are refused, not fatal.
    if (input.size() > 2) {
        const int keyLength = uint8_t(input[0]) % 40;
        const int ivLength = uint8_t(input[1]) % 20;
        CryptoHelper::decrypt(text, input.mid(2, keyLength), input.mid(2 + keyLength, ivLength));
    }
    if (const auto sealed = CryptoHelper::encrypt(text, kKey, kIv)) {
        FuzzSupport::require(CryptoHelper::decrypt(*sealed, kKey, kIv) == text,
                             "a sealed text opens to itself");
    }
    return 0;
}
