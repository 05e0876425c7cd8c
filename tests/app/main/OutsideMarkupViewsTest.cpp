// The views of outside HTML, the update notice and a help answer, given markup whose layout takes
// hours, or whose text runs to megabytes: each view comes up, its layout ends, the window keeps
// answering, and the text shows within the bounds (tables and lists flattened past their caps,
// text past the character cap cut with a mark).
#include "MeasuredMarkup.h"
#include "TestSupport.h"
#include "TextDocumentShape.h"
#include "Watchdog.h"
#include "app/main/UpdateAlertController.h"
#include "outside/markup/AllowedMarkup.h"
#include "screens/account/FormViewController.h"
#include "ui/OfflineHtmlView.h"

#include <QTextBlock>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The two views of outside markup, each shown as the program shows it.
struct View {
    const char* name;
    // Shows the markup in a new view kept by `keep`, once its layout was measured; answers the HTML
    // view.
    std::function<OfflineHtmlView*(const QString& html, std::unique_ptr<QObject>& keep)> show;
};

const View kViews[] = {
    {"the update notice",
     [](const QString& html, std::unique_ptr<QObject>& keep) {
         auto* sheet = new UpdateAlertController();
         keep.reset(sheet);
         sheet->title = QStringLiteral("Update Available");
         sheet->message = OutsideText::admit(html, OutsideText::Kind::Markup);
         sheet->options = QVariantMap{{QStringLiteral("primary_button"), true},
                                      {QStringLiteral("secondary_button"), true}};
         sheet->setupAlertView();
         sheet->show();
         EXPECT_TRUE(TestSupport::waitUntilMeasured(*sheet->webViewDescription));
         return sheet->webViewDescription;
     }},
    {"a help answer",
     [](const QString& html, std::unique_ptr<QObject>& keep) {
         auto* item = new FormViewController();
         keep.reset(item);
         item->titleStr =
             OutsideText::admit(QStringLiteral("Where is my location?"), OutsideText::Kind::Name);
         item->descriptionHTML =
             OutsideText::admit(FormViewController::documentOpening() + html, OutsideText::Kind::Markup);
         item->view()->show();
         EXPECT_TRUE(TestSupport::waitUntil([item] { return item->isLoaded(); }));
         return item->webview();
     }},
};

TEST(OutsideMarkupViews, EachViewShowsCostlyMarkupWithinTheBounds) {
    // Each is measured to fit, so that what the bounds keep is shown as markup on any machine.
    const ProgramLayoutClock everythingFits(std::make_shared<StandingLayoutClock>());
    struct Shape {
        const char* name;
        QString html;
        QString shown;
        bool cut;
    } shapes[] = {
        {"tables 40 deep",
         QStringLiteral("<table><tr><td>").repeated(40) + "deepest" +
             QStringLiteral("</td></tr></table>").repeated(40),
         "deepest", false},
        {"lists 8,000 deep", QStringLiteral("<ul><li>level").repeated(8000), "level\nlevel", true},
        {"1 MB of text", "<p>" + QStringLiteral("word ").repeated(200000) + "</p>", "word word", true},
    };
    for (const View& view : kViews) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(view.name) + ", " + shape.name);
            std::unique_ptr<QObject> keep;
            OfflineHtmlView* html = nullptr;
            {
                const TestSupport::Watchdog watchdog(std::string(view.name) + " showing " + shape.name);
                html = view.show(shape.html, keep);
                ASSERT_NE(html, nullptr);
                EXPECT_GT(html->documentHeight(), 0);
                html->window()->grab();
                ASSERT_TRUE(TestSupport::processQueuedWork()) << "the window answers";
            }
            EXPECT_EQ(html->shown(), OfflineHtmlView::Shown::Markup);
            const QTextDocument& shown = *html->document();
            EXPECT_LE(TextDocumentShape::tableDepth(shown), AllowedMarkup::kMaxTableDepth);
            EXPECT_LE(TextDocumentShape::listDepth(shown), AllowedMarkup::kMaxListDepth);
            const QString text = shown.toPlainText();
            EXPECT_TRUE(text.contains(shape.shown));
            EXPECT_LE(text.size(),
                      AllowedMarkup::kMaxCharacters + FormViewController::styledDocumentOpening().size());
            EXPECT_EQ(text.trimmed().endsWith(AllowedMarkup::cutMark()), shape.cut);
        }
    }
}

// The shapes that held the window for seconds, in each view, with a clock that moves on 10 ms at
// every reading (a paragraph laid out costs 10 ms) and a deadline of 200 ms: each view shows the
// plain text of the paragraphs that fitted, then the line saying the rest was left out, laid out at its
// width; the notice's sheet fits its height to it.
TEST(OutsideMarkupViews, EachViewShowsWhatDidNotFitAsItsPlainTextCut) {
    const ProgramLayoutClock tenMillisecondsALine(
        std::make_shared<SteppingLayoutClock>(std::chrono::milliseconds(10)), std::chrono::milliseconds(200));
    const auto nest = [](const QString& inside) {
        return QStringLiteral("<table><tr><td>").repeated(4) + inside +
               QStringLiteral("</td></tr></table>").repeated(4);
    };
    struct Shape {
        const char* name;
        QString html;
    } shapes[] = {
        {"Thai SARA AM in tables 4 deep", nest(QString::fromUcs4(U"\u0E01") + QString(32000, QChar(0x0E33)))},
        {"Latin and Hebrew in tables 4 deep", nest(QString::fromUcs4(U"a\u05D0").repeated(16000))},
    };
    for (const View& view : kViews) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(view.name) + ", " + shape.name);
            std::unique_ptr<QObject> keep;
            OfflineHtmlView* html = view.show(shape.html, keep);
            ASSERT_NE(html, nullptr);
            html->window()->grab();
            ASSERT_EQ(html->shown(), OfflineHtmlView::Shown::PlainText);
            EXPECT_TRUE(html->measured()->cut);
            EXPECT_FALSE(html->measured()->documentLaidOut);
            EXPECT_EQ(html->document()->lastBlock().text(), OfflineHtmlView::leftOutLine());
            EXPECT_EQ(html->measured()->textWidth, html->textWidth());
            EXPECT_GT(html->documentHeight(), 0);
            if (qobject_cast<UpdateAlertController*>(keep.get())) {
                EXPECT_EQ(html->height(), qBound(40, html->documentHeight() + 8, 320));
            }
        }
    }
}

} // namespace
