// The stored VPN password's cipher over any stored text and key: never a crash, and a password it
// enciphers comes back unchanged.
#include "FuzzSupport.h"
#include "api/PasswordCipher.h"

namespace {

const QString kKey = QStringLiteral("0123456789abcdef");

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    PasswordCipher::decrypt(text, kKey);
    // The first sixteen characters as a key, the rest as the stored text.
    PasswordCipher::decrypt(text.mid(16), text.left(16));
    if (const auto stored = PasswordCipher::encrypt(text, kKey)) {
        const PasswordCipher::Deciphered back = PasswordCipher::decrypt(*stored, kKey);
        FuzzSupport::require(back.outcome == PasswordCipher::Deciphered::Outcome::Deciphered &&
                                 back.password == text,
                             "an enciphered password deciphers to itself");
    }
    return 0;
}
