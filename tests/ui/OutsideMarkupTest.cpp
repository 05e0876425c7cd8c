// Markup from outside is bounded before it is laid out: ordinary markup keeps its shape, costly
// shapes (nested tables, deep lists, huge grids, lengths past what the layout's coordinates hold,
// megabytes of text) are cut or flattened with their text kept readable, and their layout ends.
#include "TestSupport.h"
#include "TextDocumentShape.h"
#include "Watchdog.h"
#include "ui/BoundedMarkup.h"
#include "ui/LayoutReach.h"
#include "ui/NothingLoadedDocument.h"
#include "ui/OfflineHtmlView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The markup as the rich-text engine reads it, loading nothing.
class ReadDocument : public NothingLoadedDocument {
public:
    explicit ReadDocument(const QString& html) { setHtml(html); }
};

int pictures(const QTextDocument& document) {
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            count += piece.fragment().charFormat().isImageFormat() ? piece.fragment().length() : 0;
        }
    }
    return count;
}

QString document(const QString& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

TEST(OutsideMarkup, MarkupWithinTheBoundsMakesTheSameDocument) {
    const QString nested = QStringLiteral("<table><tr><td>").repeated(BoundedMarkup::kMaxTableDepth) +
                           "inner" +
                           QStringLiteral("</td></tr></table>").repeated(BoundedMarkup::kMaxTableDepth);
    const QString lists = QStringLiteral("<ul><li>item").repeated(BoundedMarkup::kMaxListDepth) +
                          QStringLiteral("</li></ul>").repeated(BoundedMarkup::kMaxListDepth);
    const QString cases[] = {
        document("<p>Yes. Sign in with the same account on each of your devices.</p>"),
        document("<p>Pick a country or a city in <b>Locations</b>, or let Smart Connect choose.</p>"),
        document("<p>Premium opens every location.</p><ul><li>All countries</li><li>Streaming</li></ul>"),
        "<!DOCTYPE html><html>   <style>body, h2, ul, a{background-color: #EEE !important;}</style><body>"
        "<h2>Title</h2><p>Text with <a href=\"https://tarvo.example/\">a link</a>.</p></body></html>",
        "<p>One<p>Two<ul><li>a<li>b</ul><p>Three",
        "<table border=1 cellpadding=4><caption>Plans</caption><thead><tr><th>Plan<th>Price</thead>"
        "<tbody><tr><td colspan=2>Free</td></tr><tr><td rowspan=2>Premium</td><td>5</td></tr>"
        "<tr><td>50</td></tr></tbody></table>",
        nested,
        lists,
        "<b>bold <i>both</b> italic</i> plain",
        // A paragraph ends the bold text of the paragraph before it, whose end tag then ends nothing.
        "<p>one <b>bold<p>two</b> still two",
        "<section style=\"color:red\">a section</section><o:p></o:p><custom-tag "
        "title=\"t\">custom</custom-tag>",
        "<p>&amp; &lt;b&gt; <!-- a comment --> &copy; &#8364;</p>",
        "<P ALIGN=center>Upper</P ><BR/><hr><img src=\"icon.png\" width=10 height=10>",
        "<style>p { color: red } td, th { padding: 2px }</style><p>styled</p>",
        "<td>a lone cell</td><tr><td>a lone row</td></tr>",
        "<pre>\n  spaced\n    out</pre><dl><dt>term<dd>meaning</dl>",
        "<div><blockquote>quoted<p>in a paragraph</blockquote></div></div></span>stray ends",
    };
    for (const QString& html : cases) {
        EXPECT_EQ(ReadDocument(BoundedMarkup::bound(html)).toHtml(), ReadDocument(html).toHtml())
            << html.toStdString();
    }
}

// What is cut leaves a visible mark; what is flattened or left out keeps its text.
TEST(OutsideMarkup, WhatIsCutIsCutVisiblyAndTheTextStays) {
    const qsizetype cap = BoundedMarkup::kMaxCharacters;
    struct Case {
        const char* what;
        QString html;
        QString shownEnd; // the shown text ends so (the cut mark is a paragraph of its own)
        QString notShown = {};
        int pictures = -1;
        bool styled = true; // the style sheet's colour shows
        QString bold = {};  // a word shown bold
    } cases[] = {
        {"a long text", "<p>" + QString(cap, u'x') + "</p>", "x\n" + BoundedMarkup::cutMark(), {}},
        // The cut falls inside a character reference: the reference goes whole.
        {"a reference at the cap", QString(cap - 3, u'y') + "&amp;more", "y\n" + BoundedMarkup::cutMark(),
         "&am"},
        // Cut inside a style sheet, which shows nothing: the mark is shown all the same.
        {"a style sheet at the cap",
         "<p>before</p><style>" + QString(cap, u' ') + "</style>",
         "before\n" + BoundedMarkup::cutMark(),
         {}},
        // Past the cap, the cells of the tables are blocks, and what they hold keeps its format.
        {"tables past the cap",
         QStringLiteral("<table><tr><td>cell ").repeated(40) + "<p><b>deepest</b></p>",
         "deepest",
         {},
         -1,
         true,
         "deepest"},
        // Tables that sit in a table but in none of its cells: the engine lays each out within the
        // one before, so they are flattened.
        {"tables beside the cells",
         "<table>" + QStringLiteral("<span><td>beside</table>").repeated(8) + "last",
         "beside\nlast",
         {}},
        {"pictures past the cap",
         QStringLiteral("<img width=4 height=4>").repeated(100) + "text",
         "text",
         {},
         BoundedMarkup::kMaxPictures},
        // Matching a hundred rules against thousands of elements at depth: the sheet is left out
        // (its colour does not show), and its rules are not shown as text either.
        {"costly style sheets",
         "<style>" + QStringLiteral("*{color:red}").repeated(100) + "</style>" +
             QStringLiteral("<span>").repeated(16) + QStringLiteral("<b>x</b>").repeated(2000) + "end",
         "xend", "color", -1, false},
    };
    for (const Case& c : cases) {
        const ReadDocument read(BoundedMarkup::bound(c.html));
        const QString text = read.toPlainText().trimmed();
        EXPECT_TRUE(text.endsWith(c.shownEnd)) << c.what << ": " << text.right(40).toStdString();
        if (!c.notShown.isEmpty()) {
            EXPECT_FALSE(text.contains(c.notShown)) << c.what;
        }
        if (!c.styled) {
            EXPECT_FALSE(read.toHtml().contains(QStringLiteral("#ff0000"))) << c.what;
        }
        if (!c.bold.isEmpty()) {
            EXPECT_EQ(read.find(c.bold).charFormat().fontWeight(), QFont::Bold) << c.what;
        }
        if (c.pictures >= 0) {
            EXPECT_EQ(pictures(read), c.pictures) << c.what;
        }
        EXPECT_LE(LayoutReach::tableDepth(read), BoundedMarkup::kMaxTableDepth) << c.what;
    }
}

// Shapes whose layout takes from seconds to forever (or hundreds of megabytes) without bounds, as
// the view of outside HTML shows them: the layout ends (a program that does not get the main
// thread back fails), the window keeps answering, what the engine is given stays within the caps,
// and the text the shape carries is shown.
TEST(OutsideMarkup, CostlyShapesAreLaidOutWithinTheBounds) {
    const auto deep = [](const QString& open, const QString& close, int levels) {
        return open.repeated(levels) + "deepest" + close.repeated(levels);
    };
    struct Case {
        const char* what;
        QString html;
        QString shown; // text the view shows
        bool cut = false;
    } cases[] = {
        {"tables 40 deep", deep("<table><tr><td>", "</td></tr></table>", 40), "deepest"},
        // The engine reads character references in tag names.
        {"tables 40 deep, named by reference", deep("<t&#97;ble><tr><td>", "</td></tr></t&#97;ble>", 40),
         "deepest"},
        // Past the character cap, too: the lists kept are flattened past the list cap.
        {"lists 5,000 deep", QStringLiteral("<ul><li>level").repeated(5000), "level\nlevel", true},
        {"1 MB of text", "<p>" + QStringLiteral("word ").repeated(200000) + "</p>", "word word", true},
        {"a grid of 1,000 by 1,000",
         "<table><tr>" + QStringLiteral("<td>").repeated(1000) + "cell" +
             QStringLiteral("<tr>").repeated(1000) + "</table>",
         "cell"},
        {"rows spanning 20,480 columns",
         "<table>" + QStringLiteral("<tr><td colspan=20480>wide</td></tr>").repeated(800) + "</table>",
         "wide"},
        {"a cell padding of 10^8", "<table cellpadding=100000000><tr><td>padded</td></tr></table>", "padded"},
        {"600 rows of tall pictures",
         "<table>" + QStringLiteral("<tr><td><img height=99999 width=1>tall</td></tr>").repeated(600) +
             "</table>",
         "tall"},
        {"style lengths past the coordinates",
         "<table><tr><td>" + QStringLiteral("<p style=\"margin-top:99999px\">far</p>").repeated(500) +
             "</td></tr></table>",
         "far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineHtmlView view;
        view.resize(566, 320);
        {
            const TestSupport::Watchdog watchdog(std::string("laying out ") + c.what);
            view.setHtml(c.html);
            view.show();
            EXPECT_GT(view.documentHeight(), 0);
            view.grab();
            ASSERT_TRUE(TestSupport::processQueuedWork()) << "the window answers";
        }
        const QTextDocument& shown = *view.document();
        EXPECT_LE(LayoutReach::tableDepth(shown), BoundedMarkup::kMaxTableDepth);
        EXPECT_LE(LayoutReach::tableCells(shown), BoundedMarkup::kMaxTableCells);
        EXPECT_LE(TextDocumentShape::listDepth(shown), BoundedMarkup::kMaxListDepth);
        EXPECT_LE(LayoutReach::of(shown), LayoutReach::kSafeReach);
        const QString text = shown.toPlainText();
        EXPECT_TRUE(text.contains(c.shown));
        EXPECT_LE(text.size(), BoundedMarkup::kMaxCharacters + 1);
        EXPECT_EQ(text.endsWith(BoundedMarkup::cutMark()), c.cut);
    }
}

} // namespace
