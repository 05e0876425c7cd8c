// The transport's JSON reader against Qt's own JSON reader: for every body, the same acceptance and
// the same values, down to the type of each number and every code unit of each text.
#include "api/JsonReader.h"

#include "QtJsonReading.h"

#include <QFile>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// The value with the type of every part spelt out: QVariant's own comparison takes 1 and 1.0 as equal.
QString describe(const QVariant& value) {
    // Each part is written as its type name, a colon and its content, by recursion. A map holding
    // the qlonglong 1 under "a" gives "QVariantMap:{a=qlonglong:1}", and with a double in its
    // place "double:1", so a difference in type shows even where the values are equal.
    QString text = QString::fromLatin1(value.typeName()) + QLatin1Char(':');
    switch (value.typeId()) {
    // QVariantMap iterates in key order, so the order of the keys in the body has no effect on the
    // text.
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            text += QLatin1Char('{') + it.key() + QLatin1Char('=') + describe(it.value()) + QLatin1Char('}');
        }
        return text;
    }
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList()) {
            text += QLatin1Char('[') + describe(element) + QLatin1Char(']');
        }
        return text;
    case QMetaType::Double:
        // Seventeen significant digits are enough to tell any two different finite doubles apart;
        // fewer could hide an error in the last bit.
        return text + QString::number(value.toDouble(), 'g', 17);
    default:
        return text + value.toString();
    }
}

// Takes Qt's reading as the expected result, so no case has to state its own. Where both readers
// refuse the body, the check ends there and passes.
void expectSameReading(const QByteArray& body) {
    const auto expected = qtJsonReading(body);
    const auto read = JsonReader::read(body);
    // Shown as hex, because many bodies hold control bytes, nulls or broken UTF-8 that would not
    // print. A failure here leaves only this helper, so the caller's loop goes on with the next
    // body. Past this line, a value in one reading means a value in the other.
    ASSERT_EQ(read.has_value(), expected.has_value()) << body.left(80).toHex(' ').toStdString();
    if (read) {
        EXPECT_EQ(describe(*read), describe(*expected)) << body.left(80).toHex(' ').toStdString();
    }
}

QByteArray nested(int depth, const QByteArray& open, const QByteArray& close) {
    // Depth 2 with "[" and "]" gives "[[1]]"; with an opening of {"a": and a closing brace it
    // gives {"a":{"a":1}}.
    return open.repeated(depth) + "1" + close.repeated(depth);
}

// Good and bad bodies stand side by side, since refusing the same input matters as much as reading
// it alike. Many come in pairs around an edge, such as 9223372036854775807, the largest signed
// 64-bit integer, and the number after it, or nesting of 1023 and 1024.
TEST(JsonReaderTest, ReadsWhatQtsReaderReads) {
    // Bodies with a null byte give their length, because the constructor from a plain literal
    // stops at the first null. Some literals are split after a hex escape: in "\xbf" followed
    // directly by "a" or "1", the compiler would read that character as one more hex digit. Two
    // nested(600) texts in a row open 1200 brackets but are never deeper than 600, which separates
    // a limit on depth from a count of brackets.
    const QByteArray bodies[] = {
        // Structure and white space.
        R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
        " \t\r\n{ \"a\" : [ 1 , 2 ] }\n",
        "[]",
        "{}",
        "[[]]",
        R"({"a":1,"a":2})",
        R"({"b":1,"a":2})",
        "",
        "   ",
        "1,2",
        "1]",
        "]",
        "<html>",
        R"({"a":)",
        "[1,]",
        R"({"a":1,})",
        "[1 2]",
        R"({"a" 1})",
        R"({a:1})",
        "{,}",
        "[,1]",
        "\f1",
        "1\f",
        // Literals.
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "[tru]",
        "truex",
        "True",
        "NULL",
        // Numbers.
        "0",
        "-0",
        "12",
        " 12 ",
        "-12",
        "1.5",
        "-0.5",
        "1.0",
        "1.",
        "-.5",
        ".5",
        "1e5",
        "1E2",
        "1.e5",
        "1e-2",
        "1e+2",
        "-0.0",
        "1e",
        "1e+",
        "-",
        "-a",
        "00",
        "01",
        "+1",
        "0x10",
        "1e999",
        "1e-999",
        ".",
        "e5",
        "x",
        "[.5]",
        "{\"a\":.5e1}",
        "123456789012345678",
        "999999999999999999",
        "-999999999999999999",
        "1234567890123456789",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "9223372036854775807.0",
        "12345678901234567890",
        "1e18",
        "4.5e15",
        "-9223372036854775808.0",
        "9223372036854775807e0",
        "123456789012345678.5",
        "1.5e1",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "NaN",
        "Infinity",
        // Texts and escapes.
        R"("")",
        R"("text")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9\u00E9")",
        R"("\ud83d\ude00")",
        R"("\ud800")",
        R"("\uDC00\uD800")",
        R"("\u0000")",
        R"("\x")",
        R"("\u12")",
        R"("\u12G4")",
        R"("a\)",
        "\"a",
        "\"\x01\x1f\x7f\"",
        "\"caf\xc3\xa9\"",
        "\"\xf0\x9f\x98\x80\"",
        "\"\xef\xbf\xbe\"",
        "\"\xef\xbb\xbf"
        "a\"",
        "\"a\xef\xbb\xbf\"",
        "\"\\n\xef\xbb\xbf\"",
        "\"\xef\xbb\xbf\\n\"",
        "\"\xed\xa0\x80\"",
        "\"\xc3\"",
        "\"\xc3\\n\"",
        "\"\xc0\x80\"",
        "\"\xe0\x80\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xf5\x80\x80\x80\"",
        "\"\x80\"",
        "\"\xff\"",
        "\"\\\xc3\xa9\"",
        "\"\\\xc3\"",
        QByteArray("\"a\0b\"", 5),
        QByteArray("[1]\0", 4),
        QByteArray("1]\0", 3),
        "\xef\xbb\xbf"
        "1",
        // Keys.
        R"({"\u0061":1,"a":2})",
        "{\"caf\xc3\xa9\":1}",
        "{\"\xc3\":1}",
        R"({"":1})",
        R"({"a\"b":1})",
        R"([{"id":1,"name":"x"},{"id":2,"name":"y"},{"name":"z","id":3}])",
        // Nesting up to and past the limit.
        nested(1023, "[", "]"),
        nested(1024, "[", "]"),
        nested(1023, R"({"a":)", "}"),
        nested(1024, R"({"a":)", "}"),
        nested(600, "[", "]") + nested(600, "[", "]"),
    };
    for (const QByteArray& body : bodies) {
        expectSameReading(body);
    }
}

TEST(JsonReaderTest, ReadsTheFullCatalogueAsQtDoes) {
    // TARVO_FULL_CATALOGUE has to be defined as a string literal holding the file's path, as
    // QStringLiteral takes nothing else.
    QFile file(QStringLiteral(TARVO_FULL_CATALOGUE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const auto read = JsonReader::read(text);
    // Checked here as well because expectSameReading() also passes when both readers refuse the
    // text. This and the type check below make sure the catalogue was really read, as an object.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->typeId(), QMetaType::QVariantMap);
    expectSameReading(text);
}

} // namespace
