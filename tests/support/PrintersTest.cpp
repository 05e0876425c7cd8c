// A failed comparison of Qt values prints the values as text, both of them: what a test program gets
// from the printers every test source includes, without including anything for it.
#include "ReportedFailures.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QKeySequence>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each case's comparison is meant to fail. It runs inside failuresReportedBy, which keeps the
// failure away from this test and returns it, so the loop at the end can search the message for
// both printed values.
TEST(Printers, AFailedComparisonOfQtValuesPrintsBothAsText) {
    struct Case {
        const char* what;
        std::function<void()> comparison;
        std::vector<std::string> shown; // each shown as a value in the failure's message
    };
    // Each compares two variables, so that the message shows their values, not the expressions.
    const std::vector<Case> cases{
        {"QString",
         [] {
             // The ü checks that a letter outside ASCII comes through as UTF-8 text, neither
             // escaped nor listed as code units.
             const QString shown = QStringLiteral("Zürich"), meant = QStringLiteral("Zurich");
             EXPECT_EQ(shown, meant);
         },
         {"\"Zürich\"", "\"Zurich\""}},
        {"QByteArray",
         [] {
             const QByteArray sent("GET /api"), meant("POST /api");
             EXPECT_EQ(sent, meant);
         },
         {"\"GET /api\"", "\"POST /api\""}},
        {"QVariant",
         [] {
             // The stored types differ as well as the values, and the expected texts name both.
             const QVariant number(7), text(QStringLiteral("seven"));
             EXPECT_EQ(number, text);
         },
         {"QVariant(int, 7)", "QVariant(QString, \"seven\")"}},
        {"QStringList",
         [] {
             // QStringList is not among the types of CoreValue, so GoogleTest prints the braces as
             // for a container and calls PrintTo for each QString inside.
             const QStringList two{"Paris", "Oslo"}, one{"Paris"};
             EXPECT_EQ(two, one);
         },
         {"{ \"Paris\", \"Oslo\" }", "{ \"Paris\" }"}},
        {"QVariantMap",
         [] {
             const QVariantMap one{{"code", 1}}, two{{"code", 2}};
             EXPECT_EQ(one, two);
         },
         {"QMap((\"code\", QVariant(int, 1)))", "QMap((\"code\", QVariant(int, 2)))"}},
        {"std::optional<QString>",
         [] {
             // GoogleTest's own printer for optionals writes the parentheses and nullopt; only the
             // QString within goes through PrintTo.
             const std::optional<QString> kept(QStringLiteral("kept")), none;
             EXPECT_EQ(kept, none);
         },
         {"(\"kept\")", "(nullopt)"}},
        {"QUrl",
         [] {
             const QUrl api("http://127.0.0.1:9/api/"), web("http://127.0.0.1:9/web/");
             EXPECT_EQ(api, web);
         },
         {"QUrl(\"http://127.0.0.1:9/api/\")", "QUrl(\"http://127.0.0.1:9/web/\")"}},
        {"QJsonObject",
         [] {
             // Only the quotes tell the number 1 from the string "1" here.
             const QJsonObject number{{"code", 1}}, text{{"code", "1"}};
             EXPECT_EQ(number, text);
         },
         {"QJsonObject({\"code\":1})", "QJsonObject({\"code\":\"1\"})"}},
        {"QDateTime",
         [] {
             // Noon plus 90 seconds is 12:01:30. The expected texts stop after UTC, so whatever
             // the stream writes behind it is not compared.
             const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());
             const QDateTime later = noon.addSecs(90);
             EXPECT_EQ(noon, later);
         },
         {"QDateTime(2026-03-14 12:00:00.000 UTC", "QDateTime(2026-03-14 12:01:30.000 UTC"}},
        {"QColor",
         [] {
             // The first number is alpha, and the channels are fractions of 255: 205 / 255 =
             // 0.803922.
             const QColor white(Qt::white), grey(205, 205, 205);
             EXPECT_EQ(white, grey);
         },
         {"QColor(ARGB 1, 1, 1, 1)", "QColor(ARGB 1, 0.803922, 0.803922, 0.803922)"}},
        {"QKeySequence",
         [] {
             const QKeySequence copy("Ctrl+C"), paste("Ctrl+V");
             EXPECT_EQ(copy, paste);
         },
         {"QKeySequence(\"Ctrl+C\")", "QKeySequence(\"Ctrl+V\")"}},
    };
    for (const Case& c : cases) {
        const std::vector<TestSupport::ReportedFailure> failures =
            TestSupport::failuresReportedBy(c.comparison);
        // Fatal, because failures[0] is read next and an empty list has none; it also ends the
        // test before the remaining cases.
        ASSERT_EQ(failures.size(), 1u) << c.what;
        const std::string& message = failures[0].message;
        for (const std::string& text : c.shown) {
            // GoogleTest puts "Which is: " before a value whose text differs from its expression,
            // so the prefix keeps a match elsewhere in the message from counting.
            EXPECT_NE(message.find("Which is: " + text), std::string::npos)
                << c.what << ": " << text << " is not shown as a value in:\n"
                << message;
        }
        // This phrase marks GoogleTest's fallback of dumping bytes, as in "2-byte object <43-00>".
        EXPECT_EQ(message.find("-byte object"), std::string::npos) << c.what << ":\n" << message;
    }
}

} // namespace
