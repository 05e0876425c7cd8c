// The search of the server screens finds a name however its accents were composed: typed with a
// dead key (one character) or sent apart (the letter, then its accent), either way round.
#include "screens/servers/NameSearch.h"

#include "GatedText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QStringList kNames{
    QStringLiteral("Zu\u0308rich Hub"), // sent decomposed
    QStringLiteral("Z\u00fcrich Bay"),  // sent composed
    QStringLiteral("A\u030aland"),      // sent decomposed
    QStringLiteral("\u00c5m\u00e5l"),   // sent composed
    QStringLiteral("Zug"),
    QStringLiteral("Aalborg"),
};

QStringList search(const QString& text) {
    return NameSearch::filter(kNames, text,
                              [](const QString& name) { return std::optional(GatedText::name(name)); });
}

} // namespace

TEST(NameSearchTest, ANameIsFoundWhicheverFormItsAccentsTake) {
    struct Case {
        const char* what;
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {"composed, as a dead key types it",
         QStringLiteral("Z\u00fcr"),
         {QStringLiteral("Zu\u0308rich Hub"), QStringLiteral("Z\u00fcrich Bay")}},
        {"decomposed, lower case",
         QStringLiteral("zu\u0308rich"),
         {QStringLiteral("Zu\u0308rich Hub"), QStringLiteral("Z\u00fcrich Bay")}},
        {"composed, lower case, inside the name",
         QStringLiteral("\u00e5la"),
         {QStringLiteral("A\u030aland")}},
        {"decomposed, upper case", QStringLiteral("A\u030aM"), {QStringLiteral("\u00c5m\u00e5l")}},
        {"the letter without its accent finds neither form", QStringLiteral("zur"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search(c.typed), c.found);
    }
}
