// Outside text is bounded before anything lays it out: whatever its shape, the text engine meets
// no letter under more than 30 marks and no line of more than a few dozen items, and ordinary text
// in any script is left as it is. Each row is checked against the engine's own items.
#include "outside/text/OutsideText.h"

#include "TextDocumentShape.h"
#include "outside/text/OutsideTextNormalizer.h"

#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Kind = OutsideText::Kind;
using Lines = OutsideTextNormalizer::Lines;

QString ucs4(std::initializer_list<char32_t> characters) {
    QString text;
    for (const char32_t c : characters) {
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

TEST(OutsideTextTest, EveryShapeComesOutWithFewItemsPerLineAndFewMarksPerLetter) {
    const QString acute(QChar(0x0301));      // a mark of class 230
    const QString graveBelow(QChar(0x0316)); // a mark of class 220: after acute, out of order
    const QString alef(QChar(0x05D0));
    const QString lineBreak(QChar::LineSeparator);
    const QString rle(QChar(0x202B));
    const QString pdf(QChar(0x202C));
    const QString rli(QChar(0x2067));
    const QString pdi(QChar(0x2069));
    const QString zwj(QChar(0x200D));
    const QString tremolo = ucs4({0x1D167});       // a combining mark beyond the Basic Multilingual Plane
    const QString phoenicianAlf = ucs4({0x10900}); // a right-to-left letter beyond it
    QString latinNumbered;
    for (int number = 1; number <= 40; ++number) {
        latinNumbered += QString::fromUtf8(number % 2 ? "Z\u00FCrich %1, " : "Gene\u0300ve %1, ").arg(number);
    }
    struct Case {
        const char* what;
        QString text;
        Kind kind;
        std::optional<QString> admitted; // when the row knows the exact result
        qsizetype shownLines;            // lines the result is laid out in
        qsizetype length = -1;           // its length, when the row knows it
    } cases[] = {
        // Changes of script, direction and number kind: a line break before each 65th change.
        {"Latin and Greek alternating", QString::fromUtf8("a\u03B1").repeated(16000), Kind::Message,
         std::nullopt, 63},
        {"Latin and Cyrillic alternating", QString::fromUtf8("a\u0431").repeated(16000), Kind::Message,
         std::nullopt, 63},
        {"Arabic-Indic and European digits alternating", QString::fromUtf8("\u06611").repeated(16000),
         Kind::Message, std::nullopt, 63},
        {"Hebrew letters and digits alternating", (alef + "1").repeated(16000), Kind::Message, std::nullopt,
         63},
        {"numbers between spaces in Hebrew text", alef + QStringLiteral(" 1 22 333").repeated(4000),
         Kind::Message, std::nullopt, 21},
        {"Latin and Hebrew alternating", ("a" + alef).repeated(65) + "a", Kind::Message,
         ("a" + alef).repeated(32) + "a" + lineBreak + (alef + "a").repeated(32) + alef + lineBreak + "a", 3},
        {"Latin and a right-to-left letter beyond the Basic Multilingual Plane, alternating",
         ("a" + phoenicianAlf).repeated(65) + "a", Kind::Message,
         ("a" + phoenicianAlf).repeated(32) + "a" + lineBreak + (phoenicianAlf + "a").repeated(32) +
             phoenicianAlf + lineBreak + "a",
         3},
        {"a name alternating scripts ends at the cap", QString::fromUtf8("a\u03B1").repeated(100), Kind::Name,
         QString::fromUtf8("a\u03B1").repeated(32) + "a", 1},
        {"a name of several lines is one line", QStringLiteral("New\nZealand\r\nNorth\u2028Island"),
         Kind::Name, QStringLiteral("New Zealand  North Island"), 1},
        // Names of ASCII alone, which the gate knows at a glance when they pass unchanged: a line break
        // or a tab is none of those.
        {"a short name of ASCII holding a line break", QStringLiteral("New\nYork"), Kind::Name,
         QStringLiteral("New York"), 1},
        {"a name of ASCII letters and tabs", QStringLiteral("a\t").repeated(40), Kind::Name,
         QStringLiteral("a\t").repeated(32) + "a", 1},
        // A number of right-to-left text is an item of its own, whatever its digits.
        {"Arabic letters and Arabic-Indic digits alternating",
         QString::fromUtf8("\u0628\u0661").repeated(16000), Kind::Message, std::nullopt, 63},
        // Numbers with no letter before them: each after a space is an item of its own, but the first
        // of a line, after spaces alone, is not.
        {"digits and spaces", QStringLiteral("1 ").repeated(1000), Kind::Message, std::nullopt, 16},
        {"a number after a space at the start, then 64 changes of script",
         " 1" + QString::fromUtf8("a\u03B1").repeated(32), Kind::Message,
         " 1" + QString::fromUtf8("a\u03B1").repeated(32), 1},
        // Length: each kind keeps what its cap allows, cut on a whole character.
        {"1 MB without a break", QString(1 << 20, u'a'), Kind::Message, std::nullopt, 1, 4096},
        {"a megabyte of marks over one letter", "a" + acute.repeated(1 << 20), Kind::Message,
         "a" + acute.repeated(30), 1, 31},
        {"a name of a million letters", QString(1000000, u'a'), Kind::Name, QString(256, u'a'), 1, 256},
        {"an address of a million letters", QString(1000000, u'a'), Kind::Address, QString(2048, u'a'), 1,
         2048},
        {"an identifier of a million letters", QString(1000000, u'a'), Kind::Identifier, QString(256, u'a'),
         1, 256},
        {"the cap falls among a letter's marks", ("b" + acute.repeated(30)).repeated(20), Kind::Name,
         ("b" + acute.repeated(30)).repeated(8), 1, 248},
        {"the cap falls within a surrogate pair", "a" + ucs4({0x1F600}).repeated(200), Kind::Name,
         "a" + ucs4({0x1F600}).repeated(127), 1, 255},
        {"an address", "https://tarvo.example/icons/netflix.png?size=64", Kind::Address,
         "https://tarvo.example/icons/netflix.png?size=64", 1},
        {"an identifier", "united-kingdom", Kind::Identifier, "united-kingdom", 1},
        // Bidirectional controls: each opens or closes a level, nested ones each.
        {"embeddings", rle.repeated(66), Kind::Message, rle.repeated(65) + lineBreak + rle, 2},
        {"nested embeddings and their ends", rle.repeated(5000) + "a" + pdf.repeated(5000), Kind::Message,
         std::nullopt, 63},
        {"nested isolates", (rli + alef).repeated(3000) + pdi.repeated(3000), Kind::Message, std::nullopt,
         63},
        {"a tab between each letter", QStringLiteral("a\t").repeated(4000), Kind::Message, std::nullopt, 63},
        // Marks: cut to 30 before anything normalizes them, whatever their order.
        {"marks out of canonical order", "Zed " + acute.repeated(16000) + graveBelow.repeated(16000),
         Kind::Message, "Zed " + acute.repeated(30), 1},
        {"marks in canonical order", "Zed " + graveBelow.repeated(16000) + acute.repeated(16000),
         Kind::Message, "Zed " + graveBelow.repeated(30), 1},
        {"40 marks over a letter", "a" + acute.repeated(40) + "b", Kind::Message,
         "a" + acute.repeated(30) + "b", 1},
        {"marks of several kinds, each letter its own run",
         "x" + QString(35, QChar(0x0302)) + "y" + acute.repeated(31), Kind::Message,
         "x" + QString(30, QChar(0x0302)) + "y" + acute.repeated(30), 1},
        {"a new line begins a new run", "a" + acute.repeated(30) + "\n" + acute.repeated(30), Kind::Message,
         "a" + acute.repeated(30) + "\n" + acute.repeated(30), 2},
        {"a run of joiners", "a" + zwj.repeated(5000) + "b", Kind::Message, "a" + zwj.repeated(30) + "b", 1},
        {"marks beyond the Basic Multilingual Plane", "a" + tremolo.repeated(40), Kind::Message,
         "a" + tremolo.repeated(30), 1},
        // Halves of surrogate pairs that make no pair.
        {"surrogate halves",
         QString(QChar(0xD800)) + "a" + QChar(0xDC00) + QChar(0xDC00) + QChar(0xD800) + "b" + QChar(0xD83D),
         Kind::Message, QStringLiteral("\uFFFDa\uFFFD\uFFFD\uFFFDb\uFFFD"), 1},
        // Ordinary text in any script is left as it is.
        {"a new line counts again", (("a" + alef).repeated(32) + "\n").repeated(3), Kind::Message,
         (("a" + alef).repeated(32) + "\n").repeated(3), 4},
        {"English", "Connect to the fastest server in one click.", Kind::Message,
         "Connect to the fastest server in one click.", 1},
        {"Hebrew with Latin words and numbers",
         "\u05D4\u05EA\u05D7\u05D1\u05E8 \u05DC-VPN \u05D1-2 \u05E9\u05E0\u05D9\u05D5\u05EA 10:45",
         Kind::Message,
         "\u05D4\u05EA\u05D7\u05D1\u05E8 \u05DC-VPN \u05D1-2 \u05E9\u05E0\u05D9\u05D5\u05EA 10:45", 1},
        {"Arabic with Arabic digits", "\u0627\u0644\u0645\u0648\u0642\u0639 \u0661\u0662\u0663",
         Kind::Message, "\u0627\u0644\u0645\u0648\u0642\u0639 \u0661\u0662\u0663", 1},
        {"Vietnamese, decomposed", "Vie\u0323\u0302t Nam", Kind::Name, "Vie\u0323\u0302t Nam", 1},
        // European digits take the level of the letters before them: no item of their own.
        {"Latin with accents and forty numbers", latinNumbered, Kind::Message, latinNumbered, 1},
        {"Devanagari", "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",
         Kind::Name, "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E", 1},
        {"Thai", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", Kind::Name, "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
         1},
        {"Japanese with Latin and digits", QString::fromUtf8("東京 Tokyo 2 データセンター 10"), Kind::Name,
         QString::fromUtf8("東京 Tokyo 2 データセンター 10"), 1},
        {"a family of pictographs with skin tones",
         QString::fromUcs4(U"\U0001F469\U0001F3FD\u200D\U0001F467\u200D\U0001F466 Japan \u65E5\u672C"),
         Kind::Name,
         QString::fromUcs4(U"\U0001F469\U0001F3FD\u200D\U0001F467\u200D\U0001F466 Japan \u65E5\u672C"), 1},
    };
    for (const Case& c : cases) {
        const QString admitted = OutsideText::admit(c.text, c.kind).rawString();
        if (c.admitted) {
            EXPECT_EQ(admitted, *c.admitted) << c.what;
        }
        if (c.length >= 0) {
            EXPECT_EQ(admitted.size(), c.length) << c.what;
        }
        // What bounds the engine's cost.
        EXPECT_LE(admitted.size(), OutsideText::maxLength(c.kind)) << c.what;
        const TextDocumentShape::LineItems shape = TextDocumentShape::lineItems(admitted);
        EXPECT_EQ(shape.lines, c.shownLines) << c.what;
        EXPECT_LE(shape.mostRuns, 130) << c.what;
        EXPECT_LE(shape.mostControls, 65) << c.what;
        EXPECT_LE(TextDocumentShape::longestMarkRun(admitted), 30) << c.what;
        EXPECT_TRUE(admitted.isValidUtf16()) << c.what; // no lone half of a surrogate pair
        // What came out passes again unchanged.
        EXPECT_EQ(OutsideText::admit(admitted, c.kind).rawString(), admitted) << c.what << ", again";
        // The gate is the normalizer and the cut: what it keeps begins what the normalizer makes.
        const Lines lines = c.kind == Kind::Message ? Lines::Many : Lines::One;
        const QString normalized = OutsideTextNormalizer::normalized(c.text, lines);
        EXPECT_TRUE(normalized.startsWith(admitted)) << c.what;
        // The normalizer given the same text in pieces, as the text of markup comes between its tags
        // (which never part a surrogate pair).
        OutsideTextNormalizer pieces(lines);
        QString joined;
        for (qsizetype at = 0, size = 0; at < c.text.size(); at += size) {
            size = at + 7 < c.text.size() && c.text.at(at + 6).isHighSurrogate() ? 8 : 7;
            pieces.append(QStringView(c.text).mid(at, size), joined);
        }
        EXPECT_EQ(joined, normalized) << c.what << ", in pieces";
    }
}

// Random texts of what the gate's rules are about (marks, joiners, halves of surrogate pairs with and
// without their other half, regional indicators, bidirectional controls, tabs, line breaks, digits
// of several kinds, a few scripts), in runs long enough to meet each kind's cap: whatever the gate
// makes of them is valid UTF-16 within the cap, begins what the normalizer makes, and passes the
// gate again unchanged. The seed is fixed, so a failing row fails again.
TEST(OutsideTextTest, WhatTheGateMakesOfRandomTextIsValidBoundedAndPassesAgain) {
    const std::vector<QString> pieces = {
        QStringLiteral("a"),
        QString::fromUtf8("\u03B1"), // Greek
        QString::fromUtf8("\u0915"), // Devanagari
        QString::fromUtf8("\u0628"), // Arabic
        QString::fromUtf8("\u05D0"), // Hebrew
        QString::fromUtf8("\u1100"), // a Hangul leading jamo
        QString::fromUtf8("\u0301"), // marks
        QString::fromUtf8("\u0316"),
        ucs4({0x1D167}),
        QString::fromUtf8("\u200D"), // joiners
        QString::fromUtf8("\u200C"),
        ucs4({0x1F600}), // pictographs, a skin tone, a tag character
        ucs4({0x1F3FD}),
        ucs4({0xE0041}),
        ucs4({0x1F1E6}), // regional indicators
        ucs4({0x1F1FF}),
        QString(QChar(0xD83C)), // lone halves
        QString(QChar(0xDC00)),
        QString::fromUtf8("\u202B"), // bidirectional controls
        QString::fromUtf8("\u202C"),
        QString::fromUtf8("\u2067"),
        QString::fromUtf8("\u2069"),
        QString::fromUtf8("\u200F"),
        QStringLiteral("\t"),
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QString::fromUtf8("\u2028"),
        QStringLiteral(" "),
        QStringLiteral("7"), // digits: European, Arabic-Indic, Persian, Devanagari
        QString::fromUtf8("\u0663"),
        QString::fromUtf8("\u06F3"),
        QString::fromUtf8("\u0969"),
    };
    struct Rows {
        Kind kind;
        int count;
    } rows[] = {
        {Kind::Name, 1500},   {Kind::Identifier, 1500}, {Kind::Address, 600},
        {Kind::Message, 400}, {Kind::Markup, 12},
    };
    QRandomGenerator random(20261218);
    for (const Rows& r : rows) {
        const qsizetype cap = OutsideText::maxLength(r.kind);
        for (int row = 0; row < r.count; ++row) {
            // Runs of one piece, up to a fifth of the cap long, until the text passes the cap or
            // stops short of it.
            const qsizetype length = random.bounded(2) ? cap + random.bounded(64) : random.bounded(cap * 2);
            QString text;
            while (text.size() < length) {
                const QString& piece = pieces.at(random.bounded(qsizetype(pieces.size())));
                text += piece.repeated(1 + random.bounded(std::max<qsizetype>(cap / 5, 1)));
            }
            const std::string what = "row " + std::to_string(row) + " of kind " + std::to_string(int(r.kind));
            const QString admitted = OutsideText::admit(text, r.kind).rawString();
            ASSERT_TRUE(admitted.isValidUtf16()) << what;
            ASSERT_LE(admitted.size(), cap) << what;
            ASSERT_EQ(admitted.isEmpty(), text.isEmpty()) << what;
            ASSERT_EQ(OutsideText::admit(admitted, r.kind).rawString(), admitted) << what << ", again";
            ASSERT_EQ(OutsideText::admit(QStringView(admitted), r.kind).rawString(), admitted)
                << what << ", again as a view";
            if (r.kind != Kind::Markup) {
                const Lines lines = r.kind == Kind::Message ? Lines::Many : Lines::One;
                ASSERT_TRUE(OutsideTextNormalizer::normalized(text, lines).startsWith(admitted)) << what;
            }
        }
    }
}

// A text whose first character (what the engine keeps together) is longer than the cap is cut
// within that character at a code point, not to nothing; what comes out passes again unchanged.
TEST(OutsideTextTest, ACharacterLongerThanTheCapIsCutWithinIt) {
    const QString flag = ucs4({0x1F3F4});
    const QString tag = ucs4({0xE0067});
    const QString woman = ucs4({0x1F469});
    const QString zwj(QChar(0x200D));
    struct Case {
        const char* what;
        QString text;
        Kind kind;
        qsizetype length; // what is kept
    } cases[] = {
        // The flag and 200 tag characters, two code units each: 256 units are the flag and 127 tags.
        {"a flag with 200 tag characters, as a name", flag + tag.repeated(200), Kind::Name, 256},
        {"a flag with 1,100 tag characters, as an address", flag + tag.repeated(1100), Kind::Address, 2048},
        {"300 Hangul leading jamo, as an identifier", QString(300, QChar(0x1100)), Kind::Identifier, 256},
        // A woman joined to 1,500 more: three units each after the first, so 4,096 units end within a
        // pair, which is left out.
        {"1,500 joined pictographs, as a message", woman + (zwj + woman).repeated(1500), Kind::Message, 4095},
        // Only a first character is cut within: a later one is left out whole.
        {"a letter and its 30 marks after 240 letters", QString(240, u'a') + "b" + QString(30, QChar(0x0301)),
         Kind::Name, 240},
    };
    for (const Case& c : cases) {
        const QString admitted = OutsideText::admit(c.text, c.kind).rawString();
        EXPECT_EQ(admitted, c.text.left(c.length)) << c.what;
        EXPECT_TRUE(admitted.isValidUtf16()) << c.what;
        EXPECT_EQ(OutsideText::admit(admitted, c.kind).rawString(), admitted) << c.what << ", again";
    }
}

// Markup is cut to its length on a whole character and its lone surrogates replaced; the rest of its
// rules are the markup reader's, between its tags.
TEST(OutsideTextTest, MarkupIsCutToItsLengthOnAWholeCharacter) {
    const qsizetype cap = OutsideText::maxLength(Kind::Markup);
    EXPECT_EQ(cap, 262144);
    const QString marked = "<p title=\"x\">a" + QString(QChar(0x0301)).repeated(100) + "</p>";
    EXPECT_EQ(OutsideText::admit(marked, Kind::Markup).rawString(), marked);
    const QString huge = "<p>" + QString(1 << 20, u'a') + "</p>";
    EXPECT_EQ(OutsideText::admit(huge, Kind::Markup).rawString(), huge.left(cap));
    const QString pairs = "<b>" + QString::fromUcs4(U"\U0001F600").repeated(cap);
    const QString cut = OutsideText::admit(pairs, Kind::Markup).rawString();
    EXPECT_EQ(cut, pairs.left(cap - 1));
    EXPECT_EQ(OutsideText::admit(cut, Kind::Markup).rawString(), cut);
    EXPECT_EQ(OutsideText::admit(QString(QChar(0xDC00)) + "<i>" + QChar(0xD800), Kind::Markup).rawString(),
              QStringLiteral("\uFFFD<i>\uFFFD"));
}

// Our own texts take outside texts in through one helper, which bounds the whole: a "%1" in an
// outside text is not replaced.
TEST(OutsideTextTest, OwnTextsTakeOutsideTextsInOnce) {
    const OutsideText city = OutsideText::admit(QStringLiteral("Paris %2"), Kind::Name);
    const OutsideText code = OutsideText::admit(QStringLiteral("FR"), Kind::Identifier);
    EXPECT_EQ(OutsideText::composed(u"%1 - %2", {city, code}, Kind::Name).rawString(),
              QStringLiteral("Paris %2 - FR"));
    EXPECT_EQ(OutsideText::composed(u"100% %3", {city}).rawString(), QStringLiteral("100% %3"));
    const OutsideText heavy = OutsideText::admit(QString::fromUtf8("a\u03B1").repeated(40), Kind::Name);
    EXPECT_EQ(OutsideText::composed(u"%1%1", {heavy}, Kind::Name).rawString(),
              QString::fromUtf8("a\u03B1").repeated(32) + "aa");
}

} // namespace
