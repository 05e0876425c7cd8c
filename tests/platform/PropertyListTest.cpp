// The property-list reader against hostile and edge-case files: dictionary keys holding NUL (which
// libplist cannot walk), damaged binary tables, and dates across the whole range of four-digit years.
#include "platform/PropertyList.h"

#include <QTimeZone>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A binary property list of the objects given (each its encoded bytes); object 0 is the top.
QByteArray binaryList(const QList<QByteArray>& objects) {
    // The eight header bytes come first, so object 0 starts at offset 8. Objects follow back to
    // back, then the table of their offsets, then the 32-byte trailer.
    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        // Each offset is stored in a single byte, so header and objects together must stay below
        // 256 bytes.
        offsets.append(char(bytes.size()));
        bytes.append(object);
    }
    const int offsetTable = int(bytes.size());
    bytes.append(offsets);
    QByteArray trailer(32, '\0');
    // Bytes 6 and 7 give the width of an offset and of an object reference, one byte each. The
    // big-endian numbers ending at bytes 15 and 31 are the object count and the position of the
    // offset table. The top object's index, between them, stays 0.
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(objects.size());
    trailer[31] = char(offsetTable);
    return bytes + trailer;
}

// A binary date is the marker 0x33 and a big-endian double counting seconds from 2001-01-01 UTC.
// The bits go through an integer because qToBigEndian then swaps them as a plain 64-bit value.
QByteArray binaryDate(double seconds) {
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    QByteArray bytes(1, char(0x33));
    bits = qToBigEndian(bits);
    bytes.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    return bytes;
}

// A one-entry dictionary whose key is the string object given and whose value is true.
QByteArray dictionaryWithKey(const QByteArray& keyObject) {
    // 0xD1 is a dictionary of one pair, followed by the references to its key (object 1) and its
    // value (object 2, where 0x09 is true). With the key "k" the objects lie at 8, 11 and 13, the
    // table at 14 and the trailer at 17, 49 bytes in all.
    return binaryList({QByteArray("\xD1\x01\x02", 3), keyObject, QByteArray("\x09", 1)});
}

TEST(PropertyListTest, KeysThatLibplistCannotWalkAreRefusedNotFatal) {
    // ASCII "a\0b", UTF-16 "a" U+0000, and a UTF-16 key that is only U+0000.
    for (const QByteArray& key : {QByteArray("\x53"
                                             "a\0b",
                                             4),
                                  QByteArray("\x62\x00\x61\x00\x00", 5), QByteArray("\x61\x00\x00", 3)}) {
        EXPECT_FALSE(PropertyList::fromBytes(dictionaryWithKey(key)).has_value()) << key.toHex().constData();
    }
    // The same shapes without NUL read normally.
    const auto ascii = PropertyList::fromBytes(dictionaryWithKey(QByteArray("\x52"
                                                                            "ab",
                                                                            3)));
    ASSERT_TRUE(ascii.has_value());
    EXPECT_EQ(ascii->toMap(), (QVariantMap{{QStringLiteral("ab"), true}}));
    // One UTF-16 unit, 00 C5, which is "Å". Its high byte is zero, so this also shows that a zero
    // byte inside a unit is not taken for a NUL character.
    const auto utf16 = PropertyList::fromBytes(dictionaryWithKey(QByteArray("\x61\x00\xC5", 3)));
    ASSERT_TRUE(utf16.has_value());
    EXPECT_EQ(utf16->toMap(), (QVariantMap{{QStringLiteral("Å"), true}}));
}

TEST(PropertyListTest, DamagedBinaryTablesAreRefused) {
    // Its layout fixes the positions used below: the dictionary's key reference is at byte 9 and
    // the key's marker at byte 11.
    const QByteArray good = dictionaryWithKey(QByteArray("\x51"
                                                         "k",
                                                         2));
    ASSERT_TRUE(PropertyList::fromBytes(good).has_value());
    struct Damage {
        const char* what;
        qsizetype at; // from the end when negative
        char byte;
    };
    // Each entry spoils one byte of the good list. Positions from -32 up lie in the trailer, and
    // -32 - 3 is the first of the three table entries, the top object's offset. Key reference 2
    // names the value true, which is no string.
    const Damage damages[] = {
        {"key reference past the objects", 9, char(0x7F)},
        {"key is not a string", 9, char(0x02)},
        {"offset past the table", -32 - 3, char(0x7F)},
        {"object count past the table", -32 + 15, char(0x7F)},
        {"offset table past the trailer", -1, char(0x7F)},
        {"offset width zero", -32 + 6, char(0)},
        {"reference width nine", -32 + 7, char(9)},
        {"key length past the end", 11, char(0x5F)},
    };
    for (const Damage& damage : damages) {
        QByteArray bytes = good;
        // A negative position counts from the end: -35 in 49 bytes is index 14.
        bytes[damage.at < 0 ? bytes.size() + damage.at : damage.at] = damage.byte;
        EXPECT_FALSE(PropertyList::fromBytes(bytes).has_value()) << damage.what;
    }
    // The trailer is found from the end, so with one byte gone its fields are read one place too
    // early.
    EXPECT_FALSE(PropertyList::fromBytes(good.left(good.size() - 1)).has_value());
    // The header alone is shorter than a trailer.
    EXPECT_FALSE(PropertyList::fromBytes(QByteArray("bplist00")).has_value());
}

TEST(PropertyListTest, DatesKeepTheirFullRangeThroughXmlAndBinary) {
    const QList<QDateTime> dates{
        QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(1962, 6, 30), QTime(12, 0), QTimeZone::utc()),
        QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), QTimeZone::utc()),
        QDateTime(QDate(2099, 12, 31), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()),
    };
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const QDateTime& date : dates) {
        const auto xml = PropertyList::toXml(QVariantMap{{QStringLiteral("d"), date}});
        ASSERT_TRUE(xml.has_value());
        // The text in the XML must be the UTC time with a Z, whatever the zone of the machine.
        EXPECT_TRUE(xml->contains(date.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toUtf8()))
            << xml->constData();
        const auto fromXml = PropertyList::fromBytes(*xml);
        ASSERT_TRUE(fromXml.has_value());
        EXPECT_EQ(fromXml->toMap().value(QStringLiteral("d")).toDateTime(), date);

        // A quarter of a second has an exact binary form, so the expected time can be compared
        // exactly. The first two dates lie before 2001 and give negative seconds. 2100-01-01
        // becomes 2099-12-31 23:59:59.750, which also crosses a year.
        const double seconds = double(reference.secsTo(date)) - 0.25;
        const auto fromBinary = PropertyList::fromBytes(binaryList({binaryDate(seconds)}));
        ASSERT_TRUE(fromBinary.has_value());
        EXPECT_EQ(fromBinary->toDateTime(), date.addMSecs(-250));
    }
}

TEST(PropertyListTest, DatesBeyondFourDigitYearsAreDamageOnReadAndClampedOnWrite) {
    // 1e13 seconds is some 317,000 years after 2001 and -1e12 some 31,700 years before it;
    // infinity and NaN are no time at all.
    for (double seconds : {1e13, -1e12, std::numeric_limits<double>::infinity(), std::nan("")}) {
        const auto read = PropertyList::fromBytes(binaryList({binaryDate(seconds)}));
        // The message reads the value without a check, which holds because it is built only when
        // the expectation fails, that is, when there is a value.
        EXPECT_FALSE(read.has_value())
            << seconds << " " << qPrintable(read->toDateTime().toString(Qt::ISODate));
    }
    // Passed bare, not in a dictionary, so toXml must take a date as the top object too. Year
    // 12000 comes back as the last second of 9999.
    const QDateTime far(QDate(12000, 1, 1), QTime(0, 0), QTimeZone::utc());
    const auto xml = PropertyList::toXml(far);
    ASSERT_TRUE(xml.has_value());
    const auto back = PropertyList::fromBytes(*xml);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()))
        << qPrintable(back->toDateTime().toString(Qt::ISODateWithMs)) << xml->constData();
}

} // namespace
