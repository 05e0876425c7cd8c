/*
 * Exercises the hexadecimal decoder and the AES-GCM cipher behind the payloads. A sealed message
 * is the Base64 text of the cipher bytes followed by a 16-byte tag, and the tests check it against
 * known vectors, by round trips and by damaging it. The short forms of the calls take key and
 * vector from the configuration, the long forms take them as arguments. Failures come back as an
 * empty optional.
 */
#include "api/CryptoHelper.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

TEST(CryptoHelperHex, DecodesPairsAndRejectsMalformedText) {
    const struct {
        // Odd lengths and non-hex characters give no value, while empty text is valid and gives no
        // bytes. A sign or a leading space is tried because number parsers often accept them.
        const char* input;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"", QByteArray()},    {"0aFF", QByteArray("\x0a\xff", 2)},
        {"abc", std::nullopt}, {"0g", std::nullopt},
        {"+1", std::nullopt},  {" 1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CryptoHelper::bytes(QString::fromLatin1(c.input)), c.expected) << c.input;
    }
}

TEST(CryptoHelperGcm, MatchesPublishedAes128GcmVectors) {
    // NIST GCM test cases 1 and 2: zero key, zero 96-bit vector.
    const QByteArray key(16, '\0');
    const QByteArray iv(12, '\0');
    EXPECT_EQ(CryptoHelper::encrypt(QString(), key, iv),
              QString::fromLatin1(hex("58e2fccefa7e3061367f1d57a4e7455a").toBase64()));
    // Sixteen characters of one byte each give 32 bytes: 16 of cipher text and the 16-byte tag.
    EXPECT_EQ(CryptoHelper::encrypt(QString(16, QChar(0)), key, iv),
              QString::fromLatin1(
                  hex("0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf").toBase64()));
}

TEST(CryptoHelperGcm, RoundTripsWithConfiguredAndOtherVectorLengths) {
    const QString text = QStringLiteral(R"({"sLocale":"en","name":"Zoë ✓"})");
    // The configured payload key and 12-byte vector of the test bundle.
    const auto message = CryptoHelper::encrypt(text);
    ASSERT_TRUE(message.has_value());
    // The length is counted in UTF-8 bytes because the text has characters that take more than
    // one; its character count would be too small.
    EXPECT_EQ(CryptoHelper::decodeBase64(*message)->size(), text.toUtf8().size() + 16);
    EXPECT_EQ(CryptoHelper::decrypt(*message), text);

    const QByteArray key256 = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // GCM accepts vectors of other lengths than the usual 12 bytes, so 16 and 1 are tried with a
    // 32-byte key.
    for (const QByteArray& iv : {QByteArray(12, '\x07'), QByteArray(16, '\x09'), QByteArray(1, '\x01')}) {
        const auto sealed = CryptoHelper::encrypt(text, key256, iv);
        ASSERT_TRUE(sealed.has_value()) << iv.size();
        EXPECT_EQ(CryptoHelper::decrypt(*sealed, key256, iv), text) << iv.size();
    }
}

TEST(CryptoHelperGcm, EmptyObjectIsEighteenBytesWithoutPadding) {
    const auto message = CryptoHelper::encrypt(QStringLiteral("{}"));
    ASSERT_TRUE(message.has_value());
    // Two bytes of text plus the 16-byte tag make 18, a multiple of three, so Base64 needs 18 / 3
    // * 4 = 24 characters and no padding.
    EXPECT_EQ(message->size(), 24);
    EXPECT_FALSE(message->contains(QLatin1Char('=')));
}

TEST(CryptoHelperGcm, RejectsTamperedTruncatedAndMalformedMessages) {
    const auto message = CryptoHelper::encrypt(QStringLiteral("a secret text"));
    ASSERT_TRUE(message.has_value());
    QByteArray raw = *CryptoHelper::decodeBase64(*message);

    QByteArray flipped = raw;
    // One changed bit in the cipher text no longer matches the tag, so nothing is returned, not
    // even the undamaged part.
    flipped[3] = static_cast<char>(flipped[3] ^ 0x01);
    EXPECT_FALSE(CryptoHelper::decrypt(QString::fromLatin1(flipped.toBase64())).has_value());

    // The 13-byte text seals to 29 bytes. Cutting the tag leaves 13, which like the 10 bytes below
    // is shorter than a tag.
    const QByteArray withoutTag = raw.left(raw.size() - 16);
    EXPECT_FALSE(CryptoHelper::decrypt(QString::fromLatin1(withoutTag.toBase64())).has_value());
    EXPECT_FALSE(CryptoHelper::decrypt(QString::fromLatin1(raw.left(10).toBase64())).has_value());

    const QString text = *message;
    // Dropping one byte leaves 28, whose Base64 ends in two padding characters; removing them
    // gives 38 characters, not a multiple of four.
    const QString unpadded =
        QString::fromLatin1(raw.left(raw.size() - 1).toBase64()).remove(QLatin1Char('='));
    for (const QString& bad : {QStringLiteral("not base64!"), text + QStringLiteral("\n"),
                               text.left(text.size() - 1), QStringLiteral("@@@@"), unpadded, QString()}) {
        EXPECT_FALSE(CryptoHelper::decrypt(bad).has_value()) << qPrintable(bad);
    }
}

TEST(CryptoHelperGcm, UnusableKeysGiveNothing) {
    const QByteArray iv(12, '\0');
    // AES has no 15-byte key, and GCM needs a vector of at least one byte; either mistake gives an
    // empty result.
    EXPECT_FALSE(CryptoHelper::encrypt(QStringLiteral("x"), QByteArray(15, '\0'), iv).has_value());
    EXPECT_FALSE(CryptoHelper::encrypt(QStringLiteral("x"), QByteArray(16, '\0'), QByteArray()).has_value());
}

} // namespace
