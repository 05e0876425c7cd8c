// Markup from outside is bounded before it is laid out: ordinary markup keeps its shape, costly
// shapes (nested tables, deep lists, huge grids, lengths past what the layout's coordinates hold,
// megabytes of text) are cut or flattened with their text kept readable, and their layout ends.
#include "FuzzCorpus.h"
#include "MeasuredMarkup.h"
#include "TestSupport.h"
#include "TextDocumentShape.h"
#include "Watchdog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/NothingLoadedDocument.h"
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

// Markup the allowlist keeps whole, within every bound: the engine makes the same document of what
// is written as of what came.
TEST(OutsideMarkup, MarkupWithinTheBoundsMakesTheSameDocument) {
    const QString nested = QStringLiteral("<table><tr><td>").repeated(AllowedMarkup::kMaxTableDepth) +
                           "inner" +
                           QStringLiteral("</td></tr></table>").repeated(AllowedMarkup::kMaxTableDepth);
    const QString lists = QStringLiteral("<ul><li>item").repeated(AllowedMarkup::kMaxListDepth) +
                          QStringLiteral("</li></ul>").repeated(AllowedMarkup::kMaxListDepth);
    const QString cases[] = {
        document("<p>Yes. Sign in with the same account on each of your devices.</p>"),
        document("<p>Pick a country or a city in <b>Locations</b>, or let Smart Connect choose.</p>"),
        document("<p>Premium opens every location.</p><ul><li>All countries</li><li>Streaming</li></ul>"),
        "<!DOCTYPE html><html><body><h2>Title</h2><p>Text with <b>a word</b>.</p></body></html>",
        "<p>One<p>Two<ul><li>a<li>b</ul><p>Three",
        "<table><caption>Plans</caption><thead><tr><th>Plan<th>Price</thead>"
        "<tbody><tr><td colspan=2>Free</td></tr><tr><td rowspan=2>Premium</td><td>5</td></tr>"
        "<tr><td>50</td></tr></tbody></table>",
        nested,
        lists,
        "<b>bold <i>both</b> italic</i> plain",
        // A paragraph ends the bold text of the paragraph before it, whose end tag then ends nothing.
        "<p>one <b>bold<p>two</b> still two",
        "<section>a section</section><o:p></o:p><custom-tag>custom</custom-tag>",
        "<p>&amp; &lt;b&gt; <!-- a comment --> &copy; &#8364;</p>",
        "<P ALIGN=center>Upper</P ><BR/>after",
        "<td>a lone cell</td><tr><td>a lone row</td></tr>",
        "<div><div>quoted<p>in a paragraph</div></div></div></span>stray ends",
        // Grids of 4,000 cells between them.
        "<table><tr><td colspan=16>wide</td></tr></table><table>" +
            QStringLiteral("<tr><td colspan=16>y").repeated(249) + "</table>",
    };
    for (const QString& html : cases) {
        EXPECT_EQ(ReadDocument(AllowedMarkup::rebuilt(html)).toHtml(), ReadDocument(html).toHtml())
            << html.toStdString();
    }
}

// What is cut leaves a visible mark; what is flattened or left out keeps its text.
TEST(OutsideMarkup, WhatIsCutIsCutVisiblyAndTheTextStays) {
    const qsizetype cap = AllowedMarkup::kMaxCharacters;
    struct Case {
        const char* what;
        QString html;
        QString shownEnd; // the shown text ends so (the cut mark is a paragraph of its own)
        QString notShown = {};
        int pictures = -1;
        bool styled = true; // the style sheet's colour shows
        QString bold = {};  // a word shown bold
    } cases[] = {
        {"a long text", "<p>" + QString(cap, u'x') + "</p>", "x\n" + AllowedMarkup::cutMark(), {}},
        // The cut falls inside a character reference: the reference goes whole.
        {"a reference at the cap", QString(cap - 3, u'y') + "&amp;more", "y\n" + AllowedMarkup::cutMark(),
         "&am"},
        // Cut inside the attributes of a tag, which show nothing: the mark is shown all the same.
        {"a title at the cap", "<p>before</p><span title=\"" + QString(cap, u't') + "\">after</span>",
         "before\n" + AllowedMarkup::cutMark(), "after"},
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
        // No picture is kept (none would be loaded).
        {"pictures", QStringLiteral("<img width=4 height=4>").repeated(100) + "text", "text", {}, 0},
        // A hundred rules that would be matched against thousands of elements at depth: the sheet is
        // left out (its colour does not show), and its rules are not shown as text either.
        {"costly style sheets",
         "<style>" + QStringLiteral("*{color:red}").repeated(100) + "</style>" +
             QStringLiteral("<span>").repeated(16) + QStringLiteral("<b>x</b>").repeated(2000) + "end",
         "xend", "color", -1, false},
    };
    for (const Case& c : cases) {
        const ReadDocument read(AllowedMarkup::rebuilt(c.html));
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
        EXPECT_LE(TextDocumentShape::tableDepth(read), AllowedMarkup::kMaxTableDepth) << c.what;
    }
}

// Shapes whose layout takes from seconds to forever (or hundreds of megabytes) without bounds, as
// the view of outside HTML shows them: the layout ends (a program that does not get the main
// thread back fails), the window keeps answering, what the engine is given stays within the caps,
// and the text the shape carries is shown.
TEST(OutsideMarkup, CostlyShapesAreLaidOutWithinTheBounds) {
    // Each is measured to fit, so that what the bounds keep is shown as markup on any machine.
    const ProgramLayoutClock everythingFits(std::make_shared<StandingLayoutClock>());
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
        {"lists 8,000 deep", QStringLiteral("<ul><li>level").repeated(8000), "level\nlevel", true},
        {"ordered lists 8,000 deep", QStringLiteral("<ol><li>level").repeated(8000), "level\nlevel", true},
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
            ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
            view.show();
            EXPECT_GT(view.documentHeight(), 0);
            view.grab();
            ASSERT_TRUE(TestSupport::processQueuedWork()) << "the window answers";
        }
        EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::Markup);
        const QTextDocument& shown = *view.document();
        EXPECT_LE(TextDocumentShape::tableDepth(shown), AllowedMarkup::kMaxTableDepth);
        EXPECT_LE(TextDocumentShape::tableCells(shown), AllowedMarkup::kMaxTableCells);
        EXPECT_LE(TextDocumentShape::listDepth(shown), AllowedMarkup::kMaxListDepth);
        EXPECT_LE(TextDocumentShape::reach(shown), TextDocumentShape::kSafeReach);
        const QString text = shown.toPlainText();
        EXPECT_TRUE(text.contains(c.shown));
        EXPECT_LE(text.size(), AllowedMarkup::kMaxCharacters + 1);
        EXPECT_EQ(text.endsWith(AllowedMarkup::cutMark()), c.cut);
    }
}

// The largest run of marks over one letter, and the longest line, of a text.
struct TextShape {
    int marks = 0;
    qsizetype line = 0;
};

TextShape shapeOf(const QString& text) {
    TextShape shape;
    shape.marks = TextDocumentShape::longestMarkRun(text);
    qsizetype line = 0;
    for (const QChar c : text) {
        const bool breaks = c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        line = breaks ? 0 : line + 1;
        shape.line = std::max(shape.line, line);
    }
    return shape;
}

// What of the shown document's formats the text engine pays for beyond its text: line heights,
// spacings, indents, margins and paddings of blocks, and named font families.
int costlyFormats(const QTextDocument& document) {
    int costly = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        for (const int property :
             {int(QTextFormat::LineHeight), int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockIndent),
              int(QTextFormat::TextIndent), int(QTextFormat::BlockLeftMargin)}) {
            costly += format.hasProperty(property) && format.doubleProperty(property) > 100 ? 1 : 0;
        }
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat chars = piece.fragment().charFormat();
            costly += chars.hasProperty(QTextFormat::FontFamilies) ||
                              chars.hasProperty(QTextFormat::FontLetterSpacing)
                          ? 1
                          : 0;
        }
    }
    return costly;
}

// The shapes whose cost lies in the text or in properties no bound predicted, as the update notice
// and a help answer show them: the layout ends, the formats the engine would pay for are gone, no
// letter keeps more than 30 marks and a line whose direction changes at every letter is split.
TEST(OutsideMarkup, CostsInTheTextAndItsPropertiesAreNotKept) {
    // Each is measured to fit, so that what the reader made of it is shown as markup on any machine.
    const ProgramLayoutClock everythingFits(std::make_shared<StandingLayoutClock>());
    const QString hebrew(QChar(0x05D0));
    const QString noFont = QString::fromUcs4(U"\U00010600"); // Linear A: no font has it
    const QString latinGreek = QString::fromUtf8("a\u03B1").repeated(32);
    const QString accents(30, QChar(0x0301));
    // Each element names a family of its own that no machine has.
    const auto families = [&](const char* element) {
        QString html;
        for (int i = 0; i < 600; ++i) {
            html += QString::fromLatin1(element).arg("missing " + QString::number(i), noFont);
        }
        return html;
    };
    struct View {
        const char* name;
        int width;
        QString (*wrap)(const QString&);
    } views[] = {
        {"update notice", 440, [](const QString& body) { return body; }},
        {"help answer", 566,
         [](const QString& body) {
             return "<!DOCTYPE html><html>   <style>body, h2, ul, a{background-color: #EEE "
                    "!important;}</style>"
                    "<body>" +
                    body + "</body></html>";
         }},
    };
    struct Shape {
        const char* name;
        QString body;
        QString shown;             // text the view shows
        qsizetype longestLine = 0; // when set, no line of the shown text is longer
    } shapes[] = {
        {"a line height in pixels", "<p style=\"line-height:4300000px\">a<br>b</p>", "a\nb"},
        {"a line height in percent",
         "<p style=\"line-height:900000%\">" + QStringLiteral("word ").repeated(2000) + "</p>", "word word"},
        {"600 font families over a script without a font",
         families("<span style=\"font-family:'%1'\">%2</span>"), noFont},
        {"600 font faces over a script without a font", families("<font face=\"%1\">%2</font>"), noFont},
        {"Latin and Hebrew alternating, 32 KB", "<p>" + ("a" + hebrew).repeated(16000) + "</p>", "a" + hebrew,
         200},
        {"the same split by tags", "<p>" + ("<b>a</b>" + hebrew).repeated(4000) + "</p>", "a" + hebrew, 200},
        {"the same by character references", "<p>" + QStringLiteral("a&#1488;").repeated(4000) + "</p>",
         "a" + hebrew, 200},
        {"one letter under 32,700 accents", "<p>a" + QString(32700, QChar(0x0301)) + "</p>", "a\u0301"},
        {"accents by character references", "<p>a" + QStringLiteral("&#769;").repeated(5000) + "</p>",
         "a\u0301"},
        {"accents by upper-case hexadecimal references",
         "<p>a" + QStringLiteral("&#X301;").repeated(5000) + "</p>", "a\u0301"},
        // Named references count as the characters the engine resolves them to.
        {"joiners by named references", "<p>a" + QStringLiteral("&zwj;").repeated(5000) + "</p>", "a\u200D"},
        {"Latin and Greek alternating by named references",
         "<p>" + QStringLiteral("a&alpha;").repeated(4000) + "</p>", "a\u03B1", 200},
        // Tags that end nothing or are left out past the depth cap write nothing: the engine draws
        // what lies between them on one line, which the normalizer follows.
        {"Latin and Greek alternating between stray paragraph ends",
         "<p>" + (latinGreek + "</p>").repeated(500), "a\u03B1", 200},
        {"the same between stray block ends", "<div>" + (latinGreek + "</div>").repeated(500), "a\u03B1",
         200},
        {"the same between stray cell ends", "<p>" + (latinGreek + "</td>").repeated(500), "a\u03B1", 200},
        {"the same between blocks past the depth cap",
         QStringLiteral("<div>").repeated(64) + (latinGreek + "<div>").repeated(500), "a\u03B1", 200},
        {"accents between stray paragraph ends", "<p>a" + (accents + "</p>").repeated(1000), "a\u0301"},
        {"accents between stray block ends", "<div>a" + (accents + "</div>").repeated(1000), "a\u0301"},
        {"accents between stray cell ends", "<p>a" + (accents + "</td>").repeated(1000), "a\u0301"},
        {"accents between blocks past the depth cap",
         QStringLiteral("<div>").repeated(64) + "a" + (accents + "<div>").repeated(1000), "a\u0301"},
        // A reference the reader found incomplete, which the end of the markup completes.
        {"accents by references, the last one cut short by a tag left out",
         "b" + QStringLiteral("&#769;").repeated(40) + "&#769<le>", "b\u0301"},
        // The engine drops text in a table or a row outside their cells (and a table with no cell),
        // and joins the marks on either side of it.
        {"accents around letters in rows outside their cells",
         "<p>a" + (accents + "<table><tr>x</tr></table>").repeated(1000), "a\u0301"},
        {"accents around references in tables outside their rows",
         "<p>a" + (accents + "<table>&amp;</table>").repeated(1000), "a\u0301"},
        // Where the engine draws the text after a block's start or end on the line before it, the
        // marks on either side of the tag are one run.
        {"accents on either side of a list's start",
         "<p>a" + accents + "<ul><span>" + accents + "</span></ul>", "a\u0301"},
        {"accents on either side of a table that holds nothing", "<p>a" + accents + "<ol><table/>" + accents,
         "a\u0301"},
        {"accents on either side of the end of an item in a table",
         "<table><li>x" + accents + "</li></table>" + accents, "x\u0301"},
        // Nor does the white space the engine collapses away.
        {"accents on either side of a line break after a table with nothing in it",
         "<p>a" + accents + "<table/>\n" + accents, "a\u0301"},
        {"accents on either side of a no-break space before a table with nothing in it",
         "<p>a" + accents + "<ol>&nbsp;<table/>" + accents, "a\u0301"},
        // The end tags of elements left out past the depth cap end nothing: what lies between them
        // is one line.
        {"the same between end tags of blocks past the depth cap",
         QStringLiteral("<div>").repeated(164) + (latinGreek + "</div>").repeated(100), "a\u03B1", 200},
        // A block that holds only text ends without ending the engine's line: the text after it goes
        // on the block's line (at most 64 changes, and a character, on each).
        {"the same on either side of the end of a block that holds only text",
         ("<div>" + latinGreek + "</div>" + latinGreek).repeated(100), "a\u03B1", 100},
        // A table that holds nothing ends, and the text after it is shown.
        {"text after a table that holds nothing", "<p>a<table></table>after the table</p>",
         "after the table"},
        // The engine collapses a line break of the text into a space: it ends no line.
        {"the same between new lines", "<p>" + (latinGreek + "\n").repeated(100), "a\u03B1", 200},
        {"the same between carriage returns", "<p>" + (latinGreek + "\r\n").repeated(100), "a\u03B1", 200},
        {"the same between line separators", "<p>" + (latinGreek + QChar(QChar::LineSeparator)).repeated(100),
         "a\u03B1", 200},
        {"the same between new lines by references", "<p>" + (latinGreek + "&#10;").repeated(100), "a\u03B1",
         200},
        {"the same between carriage returns by references", "<p>" + (latinGreek + "&#13;").repeated(100),
         "a\u03B1", 200},
        {"the same between line separators by references", "<p>" + (latinGreek + "&#x2028;").repeated(100),
         "a\u03B1", 200},
    };
    for (const View& view : views) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(view.name) + ": " + shape.name);
            OfflineHtmlView shown;
            shown.resize(view.width, 320);
            {
                const TestSupport::Watchdog watchdog(std::string("showing ") + shape.name);
                shown.setHtml(view.wrap(shape.body));
                ASSERT_TRUE(TestSupport::waitUntilMeasured(shown));
                shown.show();
                EXPECT_GT(shown.documentHeight(), 0);
                shown.grab();
                ASSERT_TRUE(TestSupport::processQueuedWork()) << "the window answers";
            }
            EXPECT_EQ(shown.shown(), OfflineHtmlView::Shown::Markup);
            EXPECT_EQ(costlyFormats(*shown.document()), 0);
            const QString text = shown.document()->toPlainText();
            EXPECT_TRUE(text.contains(shape.shown)) << text.left(40).toStdString();
            const TextShape textShape = shapeOf(text);
            EXPECT_LE(textShape.marks, 30);
            if (shape.longestLine > 0) {
                EXPECT_LE(textShape.line, shape.longestLine);
            }
        }
    }
}

// What a numeric reference stands for, as markup reads it: a half of a surrogate pair, zero or a
// number past the last code point is no character, and shows as U+FFFD, one for each reference,
// however the references are written or split; no lone half reaches the engine, in the text or in a
// title, and no letter gets the marks two halves would have made. Text cut between its pieces is
// cut on whole characters.
TEST(OutsideMarkup, ReferencesToNoCharacterShowAsTheReplacementCharacter) {
    const ProgramLayoutClock everythingFits(std::make_shared<StandingLayoutClock>());
    const QString replacement{QChar(QChar::ReplacementCharacter)};
    struct Case {
        const char* what;
        QString html;
        QString shown; // the text shown, trimmed
    } cases[] = {
        // Two halves the engine would join into U+1D167, a combining mark: 40 marks on "a".
        {"pairs of halves", "<p>a" + QStringLiteral("&#xD834;&#xDD67;").repeated(40),
         "a" + replacement.repeated(80)},
        {"pairs of halves in decimal", "<p>a" + QStringLiteral("&#55348;&#56679;").repeated(40),
         "a" + replacement.repeated(80)},
        {"pairs of halves split by tags", "<p>a" + QStringLiteral("<b>&#xD834;</b>&#xDD67;").repeated(40),
         "a" + replacement.repeated(80)},
        {"pairs of halves split by comments",
         "<p>a" + QStringLiteral("&#xD834;<!-- -->&#xDD67;").repeated(40), "a" + replacement.repeated(80)},
        {"pairs of halves, a thousand of them", "<p>a" + QStringLiteral("&#xD834;&#xDD67;").repeated(1990),
         "a" + replacement.repeated(3980)},
        {"high halves", "<p>" + QStringLiteral("&#xD800;").repeated(10), replacement.repeated(10)},
        {"low halves in upper case", "<p>x" + QStringLiteral("&#XDFFF;").repeated(10),
         "x" + replacement.repeated(10)},
        {"past the last code point", "<p>&#x110000;", replacement},
        {"past the last code point in decimal", "<p>&#1114112;", replacement},
        {"far past the last code point", "<p>&#xFFFFFF;&#9999999;", replacement.repeated(2)},
        {"zero", "<p>a&#0;b&#x0;c&#x000;", "a" + replacement + "b" + replacement + "c" + replacement},
        // Still characters: the last code point, and a character beyond the Basic Multilingual Plane.
        {"the last code point", "<p>&#x10FFFF;", QString::fromUcs4(U"\U0010FFFF")},
        {"a character beyond the plane", "<p>&#x1F600;&#128512;",
         QString::fromUcs4(U"\U0001F600").repeated(2)},
        // Pairs written as themselves, cut between the pieces the reader normalizes: never between
        // the halves of a pair.
        {"pictographs past the pieces", "<p>" + QString::fromUcs4(U"\U0001F600").repeated(16000),
         QString::fromUcs4(U"\U0001F600").repeated(16000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineHtmlView view;
        view.resize(566, 320);
        view.setHtml(c.html);
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
        EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::Markup);
        const QString text = view.document()->toPlainText().trimmed();
        EXPECT_EQ(text, c.shown);
        EXPECT_TRUE(view.document()->toRawText().isValidUtf16());
        EXPECT_LE(TextDocumentShape::longestMarkRun(text), 30);
    }
    // A title's references: the tool tip holds no lone half either.
    const QString rebuilt =
        AllowedMarkup::rebuilt("<span title=\"&#xD834;&#xDD67; &#0; &#x110000;\">tip</span>");
    const ReadDocument read(rebuilt);
    const QString tip = read.find(QStringLiteral("tip")).charFormat().toolTip();
    EXPECT_EQ(tip, replacement.repeated(2) + " " + replacement + " " + replacement);
    EXPECT_TRUE(tip.isValidUtf16());
}

// The caps, on what the bounding returns, with the numbers they are meant to have.
TEST(OutsideMarkup, TheBoundsHoldTheirNumbers) {
    const auto count = [](const QString& text, const QString& what) { return text.count(what); };
    // Elements nest at most 64 deep.
    const QString deepBold = AllowedMarkup::rebuilt(QStringLiteral("<b>").repeated(20000) + "deep");
    EXPECT_EQ(count(deepBold, "<b>"), 64);
    EXPECT_LE(ReadDocument(deepBold).toPlainText().size(), 8);
    // Tables nest at most 4 deep.
    const QString deepTables = AllowedMarkup::rebuilt(QStringLiteral("<table><tr><td>").repeated(5) + "deep");
    EXPECT_EQ(TextDocumentShape::tableDepth(ReadDocument(deepTables)), 4);
    // The cells of every table of the document add up to at most 4,000 (a cell spans at most 16
    // columns): past them the tables are flattened, their text kept.
    const QString wideTables = AllowedMarkup::rebuilt(
        QStringLiteral("<table><tr><td colspan=3999>x</td></tr></table>").repeated(400));
    EXPECT_EQ(TextDocumentShape::tableCells(ReadDocument(wideTables)), 4000);
    EXPECT_EQ(ReadDocument(wideTables).toPlainText().count(u'x'), 400);
    // Within one table too: the rows past the cap are blocks.
    const QString longTable = AllowedMarkup::rebuilt(
        "<table>" + QStringLiteral("<tr><td colspan=16>y").repeated(300) + "</table>after");
    EXPECT_EQ(TextDocumentShape::tableCells(ReadDocument(longTable)), 4000);
    EXPECT_EQ(ReadDocument(longTable).toPlainText().count(u'y'), 300);
    EXPECT_TRUE(ReadDocument(longTable).toPlainText().endsWith("after"));
    // Lists nest at most 8 deep.
    const QString deepLists = AllowedMarkup::rebuilt(QStringLiteral("<ul><li>x").repeated(9));
    EXPECT_EQ(TextDocumentShape::listDepth(ReadDocument(deepLists)), 8);
}

// What the allowlist keeps of ordinary markup, and each kept value clamped to its range.
TEST(OutsideMarkup, TheAllowlistKeepsWhatNoticesNeedWithinRanges) {
    struct Case {
        const char* what;
        QString html;
        QString rebuilt;
    } cases[] = {
        {"paragraphs, breaks, emphasis and headings",
         "<h2>Title</h2><p>One<br>two <b>bold</b> <i>italic</i> <u>under</u> <strong>s</strong> "
         "<em>e</em></p>",
         "<h2>Title</h2><p>One<br/>two <b>bold</b> <i>italic</i> <u>under</u> <strong>s</strong> "
         "<em>e</em></p>"},
        {"lists", "<ul><li>a</li></ul><ol type=\"i\" start=\"4\"><li>b</ol>",
         "<ul><li>a</li></ul><ol><li>b</li></ol>"},
        {"links as text", "<a href=\"https://tarvo.example/\" title=\"Tip\">here</a>",
         "<span title=\"Tip\">here</span>"},
        {"alignment", "<p ALIGN=Center>c</p><td align=\"middle\">x", "<p align=\"center\">c</p><td>x"},
        {"colour and size of a font", "<font color=red size=+9 face=\"Arial\">f</font><font size=0>g</font>",
         "<font color=\"#ff0000\" size=\"6\">f</font><font size=\"1\">g</font>"},
        // A relative size is an offset from 3, as the engine takes it.
        {"relative sizes of a font", "<font size=\"+2\">a</font><font size=-1>b</font>",
         "<font size=\"5\">a</font><font size=\"2\">b</font>"},
        // The title's quotes are written as references: what follows them stays inside the title.
        {"a title holding quotes", "<span title='say \"hi\" style=\"line-height:9999px\"'>s</span>",
         "<span title=\"say &quot;hi&quot; style=&quot;line-height:9999px&quot;\">s</span>"},
        {"style properties kept and clamped",
         "<span style=\"color: #00FF00; font-size: 400px; font-weight: 700; line-height: 9px; "
         "font-family: x; margin: 9px; position: absolute\">s</span><span style=\"font-size:2pt\">t</span>",
         "<span style=\"color:#00ff00;font-size:24pt;font-weight:700;\">s</span>"
         "<span style=\"font-size:8pt;\">t</span>"},
        {"cells spanning",
         "<table border=9 cellpadding=99 width=9000><tr><td colspan=3999 rowspan=0>x</table>",
         "<table><tr><td colspan=\"16\" rowspan=\"1\">x</td></tr></table>"},
        {"other elements give their text", "<section><img src=x>pic<o:p>ture</o:p><hr></section>", "picture"},
        {"style sheets, scripts and titles give nothing",
         "<head><title>T</title><style>p{line-height:9e9px}</style></head><script>x<y</script>shown",
         "shown"},
        {"blocks the engine knows stay blocks", "<blockquote style=\"margin:9px\">q</blockquote>",
         "<div>q</div>"},
        {"text with characters of markup", "a < b &amp; c &copy; &#8364; &bogus",
         "a &lt; b &amp; c &copy; \u20AC &amp;bogus"},
        // An "&" whose reference would run on past a tag left out, or past the end, where the engine
        // would read one, is written as a reference of its own.
        {"a reference parted by a tag left out", "b&#7<le>69;&#769", "b&amp;#769;&amp;#769"},
        // Text right after a table's or a row's start tag lies in none of its cells: the engine
        // drops it. Text after a cell it shows.
        {"text in a table and a row outside their cells", "<table>t&amp;<tr>r<td>c</td>d</tr>e</table>",
         "<table><tr><td>c</td>d</tr>e</table>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllowedMarkup::rebuilt(c.html).toStdString(), c.rebuilt.toStdString()) << c.what;
    }
}

// Every input of the markup's fuzz corpus (each failure the fuzzing found among them), shown by the
// view of outside HTML as the fuzz target shows it, measured by the program's worker: its layout and
// drawing end, the window lays out only what fitted the deadline, and what is shown stays within the
// caps.
TEST(OutsideMarkup, EveryFuzzInputIsShownWithinTheBounds) {
    const std::vector<FuzzCorpus::Input> inputs =
        FuzzCorpus::inputs(QStringLiteral(TARVO_OUTSIDE_MARKUP_CORPUS));
    ASSERT_GE(inputs.size(), 6u) << TARVO_OUTSIDE_MARKUP_CORPUS;
    for (const FuzzCorpus::Input& input : inputs) {
        SCOPED_TRACE(input.name.toStdString());
        OfflineHtmlView view;
        view.resize(566, 320);
        {
            const TestSupport::Watchdog watchdog("showing " + input.name.toStdString());
            view.setHtml(QString::fromUtf8(input.bytes));
            ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
            view.show();
            view.documentHeight();
            view.grab();
        }
        EXPECT_LE(view.measured()->cost, MarkupMeasurement::kDeadline);
        const QTextDocument& shown = *view.document();
        EXPECT_LE(TextDocumentShape::tableDepth(shown), 4);
        EXPECT_LE(TextDocumentShape::tableCells(shown), 4000);
        EXPECT_LE(TextDocumentShape::listDepth(shown), 8);
        EXPECT_EQ(costlyFormats(shown), 0);
        EXPECT_LE(shapeOf(shown.toPlainText()).marks, 30);
        EXPECT_TRUE(shown.toRawText().isValidUtf16());
    }
}

} // namespace
