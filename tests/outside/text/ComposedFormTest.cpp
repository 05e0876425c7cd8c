// The search key's form: a name's compatibility form, case folded in full, without what draws
// nothing, and never longer than a name may be.
#include "outside/text/ComposedForm.h"

#include <QString>
#include <gtest/gtest.h>

TEST(ComposedFormTest, ASearchKeyIsTheCompatibilityFormFoldedInFullWithoutWhatDrawsNothing) {
    struct Case {
        const char* what;
        QString text;
        QString key;
    };
    const Case cases[] = {
        {"plain ASCII, lower case", QStringLiteral("Port Louis"), QStringLiteral("port louis")},
        {"accents apart, composed", QStringLiteral("Zu\u0308rich"), QStringLiteral("z\u00fcrich")},
        {"fullwidth letters", QStringLiteral("\uff34\uff4f\uff4b\uff59\uff4f"), QStringLiteral("tokyo")},
        {"a ligature", QStringLiteral("\ufb01nland"), QStringLiteral("finland")},
        {"a sharp s and a capital one", QStringLiteral("Stra\u00dfe \u1e9e"), QStringLiteral("strasse ss")},
        {"a Greek vowel with iota below", QStringLiteral("\u1ff3\u1ffc"),
         QStringLiteral("\u03c9\u03b9\u03c9\u03b9")},
        {"a dotted capital I, and an i written with its dot", QStringLiteral("\u0130zmir i\u0307"),
         QStringLiteral("izmir i")},
        {"a dotless i stays", QStringLiteral("\u0131"), QStringLiteral("\u0131")},
        {"a soft hyphen, joiners, a direction mark, a selector, a byte order mark",
         QStringLiteral("\ufeffSa\u00adn\u200d \u200fJ\u200bo\u2060s\ufe0fe"), QStringLiteral("san jose")},
        {"a joiner between a letter and its accent", QStringLiteral("e\u200d\u0301"),
         QStringLiteral("\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComposedForm::searchKey(c.text), c.key);
    }
}

// A name of 256 units whose compatibility form is 18 times as long keeps 256 units of it, so that it
// costs a search what a plain name of its length does; the cut falls on a whole code point.
TEST(ComposedFormTest, ASearchKeyIsCutTo256UnitsOnAWholeCodePoint) {
    const QString ligatures = QString(QChar(0xfdfa)).repeated(256);
    EXPECT_EQ(ComposedForm::searchKey(ligatures).size(), 256);
    EXPECT_TRUE(ComposedForm::searchKey(QString(QChar(0xfdfa))).size() > 1);
    EXPECT_TRUE(
        ComposedForm::searchKey(ligatures).startsWith(ComposedForm::searchKey(QString(QChar(0xfdfa)))));

    const QString beyond = QStringLiteral("a").repeated(255) + QStringLiteral("\U0001F600");
    EXPECT_EQ(ComposedForm::searchKey(beyond), QStringLiteral("a").repeated(255));
    EXPECT_EQ(ComposedForm::searchKey(QStringLiteral("B").repeated(300)), QStringLiteral("b").repeated(256));
}
