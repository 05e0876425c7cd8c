/*
 * Holds Misc to fixed literals, so a changed salt, digest input or date format fails a comparison
 * here. Signatures and tokens depend on the salts of the bundle the test is built with; the date
 * and JSON cases do not. Each test makes its own inputs and shares no state with the others, so
 * their order does not matter.
 */
#include "api/Misc.h"

#include "LogCapture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The test bundle's salts are SALT_TARVO "pepper" and UNI_SPE "0123456789abcdef"; the expected
// digests were computed independently.
TEST(MiscSignatures, RequestAndPeSignaturesDigestDateAndSalt) {
    const QString date = QStringLiteral("2024-03-09 03:04:05");
    EXPECT_EQ(Misc::requestSignature(date), QStringLiteral("91f7fc8417eb24e299fa72291087d7ab"));
    EXPECT_EQ(Misc::peSignature(date), QStringLiteral("c85db6a625f16470e271632ec701960b"));
}

// Two ids with the same low 32 bits get the same token: 4294967295 and -1 both have all 32 bits
// set, so their rows repeat one digest.
TEST(MiscSignatures, ClientTokenUsesLow32BitsAsSignedDecimal) {
    const struct {
        qint64 id;
        const char* digest;
    } cases[] = {
        {0, "0cd6afc757b4786cf195f1294fcd0083"},          // "0pepper"
        {42, "4efadda38ebe7f6860e972024a4d0efe"},         // "42pepper"
        {2147483647, "42beec6025a7d06864da0ad87fc43caf"}, // largest positive 32-bit value
        {2147483648, "947d6277a3abda735fb9db5e6fb34f08"}, // 2^31 prints as -2147483648
        {4294967295, "b2223503350b451f3eac6397552bdf15"}, // 2^32 - 1 prints as -1
        {4294967301, "0f1685ce2e254f2bfb5fc25a9fccfe5f"}, // 2^32 + 5 prints as 5
        {-1, "b2223503350b451f3eac6397552bdf15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Misc::clientToken(c.id), QString::fromLatin1(c.digest)) << c.id;
    }
}

// Hours 0 and 12 are both written as 12, so 00:30 and 12:30 give one text and the half of the day
// cannot be read back from it.
TEST(MiscDates, RequestDateUsesTwelveHourClockWithoutMarker) {
    const struct {
        QDate date;
        QTime time;
        const char* request;
        const char* analytics;
    } cases[] = {
        {QDate(2024, 3, 9), QTime(0, 30, 0), "2024-03-09 12:30:00", "09-03-24 12:30:00"},
        {QDate(2024, 3, 9), QTime(12, 30, 0), "2024-03-09 12:30:00", "09-03-24 12:30:00"},
        {QDate(2024, 3, 9), QTime(15, 4, 5), "2024-03-09 03:04:05", "09-03-24 03:04:05"},
        // 30 December 2024 lies in week 1 of week-year 2025: the calendar year is written.
        {QDate(2024, 12, 30), QTime(9, 0, 0), "2024-12-30 09:00:00", "30-12-24 09:00:00"},
    };
    for (const auto& c : cases) {
        const QDateTime local(c.date, c.time);
        EXPECT_EQ(Misc::dateTimeText(local), QString::fromLatin1(c.request));
        EXPECT_EQ(Misc::analyticsDateTimeText(local), QString::fromLatin1(c.analytics));
    }
}

TEST(MiscDates, CurrentDateTimeHasTheRequestShape) {
    const QString text = Misc::currentDateTime();
    // Ten characters of date, a space and eight of time make 19; a trailing AM or PM would make it
    // longer.
    EXPECT_EQ(text.size(), 19);
    EXPECT_TRUE(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid())
        << qPrintable(text);
}

TEST(MiscDates, UtcDateReadsTwentyFourHourTextInUtc) {
    const auto date = Misc::utcDate(QStringLiteral("2024-12-30 15:00:00"));
    ASSERT_TRUE(date.has_value());
    // QDateTime compares instants, so text read as local time would fail here wherever the local
    // offset is not zero.
    EXPECT_EQ(*date, QDateTime(QDate(2024, 12, 30), QTime(15, 0), QTimeZone::utc()));
    for (const char* bad : {"", "2024-12-30", "2024-12-30 25:00:00", "2024-02-30 10:00:00",
                            "30-12-2024 15:00:00", "2024-12-30 15:00:00 PM"}) {
        EXPECT_FALSE(Misc::utcDate(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(MiscJson, ConvertToDictionaryAcceptsObjectsOnly) {
    const auto object = Misc::convertToDictionary(QStringLiteral(R"({"a":1,"b":"x","c":true})"));
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->value("a").typeId(), QMetaType::LongLong);
    EXPECT_EQ(object->value("b").toString(), QStringLiteral("x"));
    EXPECT_EQ(object->value("c").typeId(), QMetaType::Bool);

    // An empty object is a result with no entries, distinct from the absent result of a refused
    // text.
    const auto empty = Misc::convertToDictionary(QStringLiteral("{}"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    {
        // The braces end this capture before the next begins. Valid JSON of the wrong kind is
        // refused silently, while malformed JSON logs one line.
        LogCapture log;
        EXPECT_FALSE(Misc::convertToDictionary(QStringLiteral("[1,2]")).has_value());
        EXPECT_TRUE(log.lines().isEmpty());
    }
    LogCapture log;
    EXPECT_FALSE(Misc::convertToDictionary(QStringLiteral("{")).has_value());
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace
