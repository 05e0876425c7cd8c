// Outside texts kept in the defaults (a refusal of the sign-in, the update notice, the chosen
// location's name) pass the gate again when they are read: the file may come from an earlier build,
// which kept them as they came, or have been edited.
#include "api/OutsideTextKeys.h"

#include "GatedText.h"
#include "TextDocumentShape.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideTextKeysTest, AStoredOutsideTextIsReadThroughTheGate) {
    const QString acute(QChar(0x0301));
    struct Case {
        const char* what;
        const DefaultsKeys::OutsideTextKey& key;
        QVariant stored;
        std::optional<qsizetype> length; // of what is read; none: nothing is read
        int marks = 0;                   // the longest run of marks read
    };
    const Case cases[] = {
        {"a refusal of 100,000 marks", DefaultsKeys::loginErrorMessage, QString("a" + acute.repeated(100000)),
         31, 30},
        {"an update notice of two megabytes", DefaultsKeys::forceUpdateHtml,
         QString("<p>" + QString(1 << 20, u'x') + "</p>"), 262144},
        {"a country's name of a million letters", DefaultsKeys::selectedCountryName, QString(1000000, u'a'),
         256},
        {"a protocol's name alternating scripts", DefaultsKeys::selectedProtocol,
         QString::fromUtf8("a\u03B1").repeated(1000), 65},
        {"an address", DefaultsKeys::selectedChannelUrl, QStringLiteral("https://tarvo.example/watch"), 27},
        {"a number where a text is kept", DefaultsKeys::selectedCityName, QVariant(qint64(7)), std::nullopt},
        {"nothing stored", DefaultsKeys::appSelectedCity, QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().remove(c.key.name());
        if (c.stored.isValid()) {
            UserDefaults::standard().set(c.key.name(), c.stored);
        }
        const std::optional<OutsideText> read = c.key.value();
        ASSERT_EQ(read.has_value(), c.length.has_value()) << c.what;
        if (!read) {
            continue;
        }
        EXPECT_EQ(read->rawString().size(), *c.length) << c.what;
        EXPECT_EQ(TextDocumentShape::longestMarkRun(read->rawString()), c.marks) << c.what;
        // What is written back is what was read, and reads the same again.
        c.key.set(*read);
        EXPECT_EQ(c.key.value(), *read) << c.what;
        c.key.set(std::optional<OutsideText>());
        EXPECT_FALSE(c.key.isStored()) << c.what;
    }
}

} // namespace
