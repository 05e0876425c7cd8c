// tarvo-bench-outside-markup: lays out markup shapes whose layout cost grows faster than their
// bytes, as the back end could send them, through the view of outside HTML (OfflineHtmlView), whose
// layout is measured off the window's thread before the window lays anything out, and the shapes
// of text whose cost lies in the text alone beside plain text of the same length.
//
//   tarvo-bench-outside-markup
//
// Runs offscreen. What the window pays is the longest time its event loop was held by one piece of
// work while the markup was shown (a timer that fires whenever the loop is free notes the gaps);
// the worker's time is the time from handing the markup over to the answer. Prints five tables:
//   - for each markup shape its size, the size of the markup the view is given, what the view shows
//     (the markup, or its plain text when its layout did not fit the deadline), the worker's time,
//     the window's longest hold and the drawing's time. Goal: each under a few frames;
//   - for each text shape (letters of two scripts or two kinds of digits alternating, at the
//     default size, at 24 pt and in a heading), the window's longest hold while it is shown (given,
//     measured, laid out and drawn) beside that of Latin words, and of Latin letters without a space,
//     of the same length in the same element, the ratios, and the layouts the view made;
//   - the update notice and a help answer holding such a text (in one paragraph, and in pieces
//     between end tags that end nothing), shown as the program shows them (the notice's sheet fitted
//     to its message; the help item appearing, opened, and appearing again), beside the same views
//     holding plain text, with the layouts each made;
//   - the shapes of the markup test's generator (nesting: none, a table, tables 4 deep, lists 8
//     deep, quotes 3 deep, a quote in a list in a table; scripts: Thai and Lao SARA AM, Hebrew,
//     Arabic, Devanagari, joined pictographs; with no marks or 40 on a letter; written as themselves
//     or by references) at the length of the character cap, each laid out on the window's thread as
//     before (rebuilt, read, laid out at a help answer's width and drawn there) and through the
//     view now: the window's hold, the worst of each column last. Goal: no shape holds the window
//     for more than half a second;
//   - the update notice and a help answer holding the shapes that held the window for seconds, as
//     before (laid out on the window's thread at the message's width) and as the program shows them
//     now.
// Each figure of the text shapes and of the views is the median of 5 runs.
#include "app/main/UpdateAlertController.h"
#include "outside/markup/AllowedMarkup.h"
#include "screens/account/FormViewController.h"
#include "tests/support/LayoutCount.h"
#include "tests/support/MarkupShapes.h"
#include "ui/OfflineHtmlView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double timed(const std::function<void()>& step) {
    const Clock::time_point start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

// The longest time the window's event loop was held by one piece of work while this lived: a timer
// that fires whenever the loop is free notes the gaps between its firings (work done outside the
// loop, between two of its turns, counts as one piece).
class WindowHold {
public:
    WindowHold() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_timer.start(0);
        m_clock.start();
    }
    double longestMilliseconds() {
        note();
        return double(m_longest) / 1e6;
    }

private:
    void note() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until the view shows what was measured of its markup.
void untilMeasured(const OfflineHtmlView& view) {
    while (view.shown() == OfflineHtmlView::Shown::Nothing) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// As the view laid markup out before its layout was measured: rebuilt, read and laid out at its
// text width on the window's thread, then drawn; the milliseconds that took.
double laidOutOnTheWindowsThread(const QString& html, int width) {
    QTextBrowser view;
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setLineWrapMode(QTextEdit::FixedPixelWidth);
    view.document()->setPageSize(QSizeF(0, 0));
    view.resize(width, 320);
    view.show();
    const int textWidth = view.contentsRect().width() - view.verticalScrollBar()->sizeHint().width();
    return timed([&] {
        view.setHtml(AllowedMarkup::rebuilt(OutsideText::admit(html, OutsideText::Kind::Markup).rawString()));
        view.setLineWrapColumnOrWidth(textWidth);
        view.document()->size();
        view.grab();
    });
}

// Spans, each naming a font family of its own that no machine has, over a letter no font has.
QString unknownFamilies(int spans) {
    QString html;
    for (int i = 0; i < spans; ++i) {
        html += QStringLiteral("<span style=\"font-family:'missing %1'\">%2</span>")
                    .arg(QString::number(i), QString::fromUcs4(U"\U00010600"));
    }
    return html;
}

// Latin words of the given length.
QString plainOfLength(qsizetype length) {
    return repeated(QStringLiteral("word "), int(length / 5) + 1).left(length);
}

// 32 pairs of a Latin and a Greek letter: 64 changes of script.
QString latinGreekRun() {
    return repeated(QStringLiteral("a") + QChar(0x03B1), 32);
}

// A paragraph of the text, each time followed by an end tag of the element that ends nothing but
// the first time.
QString strayEnds(const QString& element, const QString& text) {
    const QString open = element == QLatin1String("td") ? QStringLiteral("p") : element;
    return u'<' + open + u'>' + repeated(text + QStringLiteral("</") + element + u'>', 500);
}

struct Shape {
    const char* name;
    QString html;
};

QList<Shape> shapes() {
    const QString deepTables = repeated(QStringLiteral("<table><tr><td>"), 40) + QStringLiteral("deep") +
                               repeated(QStringLiteral("</td></tr></table>"), 40);
    return {
        {"a help answer", QStringLiteral("<!DOCTYPE html><html><body><p>Premium opens every location.</p>"
                                         "<ul><li>All countries</li><li>Streaming</li></ul></body></html>")},
        {"tables 14 deep", repeated(QStringLiteral("<table><tr><td>"), 14) + QStringLiteral("deep")},
        {"tables 40 deep", deepTables},
        {"lists 5,000 deep", repeated(QStringLiteral("<ul><li>"), 5000) + QStringLiteral("deep")},
        {"bold 20,000 deep", repeated(QStringLiteral("<b>"), 20000) + QStringLiteral("deep")},
        {"1 MB of text",
         QStringLiteral("<p>") + repeated(QStringLiteral("word "), 200000) + QStringLiteral("</p>")},
        {"a grid of 1,000 by 1,000", QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>"), 1000) +
                                         repeated(QStringLiteral("<tr>"), 1000) + QStringLiteral("</table>")},
        {"a grid of 1,000 by 4 (the cell cap)",
         QStringLiteral("<table>") +
             repeated(QStringLiteral("<tr>") + repeated(QStringLiteral("<td>x"), 4), 1000) +
             QStringLiteral("</table>")},
        {"300 rows spanning 20,480 columns",
         QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td colspan=20480>x</td></tr>"), 300) +
             QStringLiteral("</table>")},
        {"a cell padding of 10^8",
         QStringLiteral("<table cellpadding=100000000><tr><td>x</td></tr></table>")},
        {"500 rows of tall pictures",
         QStringLiteral("<table>") +
             repeated(QStringLiteral("<tr><td><img height=99999 width=1></td></tr>"), 500) +
             QStringLiteral("</table>")},
        {"100 style rules over 4,000 elements 16 deep",
         QStringLiteral("<style>") + repeated(QStringLiteral("*{color:red}"), 100) +
             QStringLiteral("</style>") + repeated(QStringLiteral("<span>"), 16) +
             repeated(QStringLiteral("<b>x</b>"), 4000)},
        {"2,000 pictures", repeated(QStringLiteral("<img width=5 height=5>w "), 2000)},
        {"a line height of 4,300,000 px", QStringLiteral("<p style=\"line-height:4300000px\">a<br>b</p>")},
        {"a line height of 900,000 % over 2,000 words", QStringLiteral("<p style=\"line-height:900000%\">") +
                                                            repeated(QStringLiteral("word "), 2000) +
                                                            QStringLiteral("</p>")},
        {"600 font families, a script without a font", unknownFamilies(600)},
        {"Latin and Hebrew alternating, 32 KB", QStringLiteral("<p>") +
                                                    repeated(QStringLiteral("a") + QChar(0x05D0), 16000) +
                                                    QStringLiteral("</p>")},
        {"one letter under 32,700 accents",
         QStringLiteral("<p>a") + QString(32700, QChar(0x0301)) + QStringLiteral("</p>")},
        {"a\u03b1 x 32 and a stray </p>, 500 times", strayEnds(QStringLiteral("p"), latinGreekRun())},
        {"a\u03b1 x 32 and a stray </div>, 500 times", strayEnds(QStringLiteral("div"), latinGreekRun())},
        {"a\u03b1 x 32 and a stray </td>, 500 times", strayEnds(QStringLiteral("td"), latinGreekRun())},
        {"a\u03b1 x 32 and a <div> past the depth cap, 500 times",
         repeated(QStringLiteral("<div>"), 64) + repeated(latinGreekRun() + QStringLiteral("<div>"), 500)},
        {"Latin words and a stray </p>, 500 times", strayEnds(QStringLiteral("p"), plainOfLength(64))},
        {"a letter, then 30 accents and a stray </p>, 1,000 times",
         QStringLiteral("<p>a") + repeated(QString(30, QChar(0x0301)) + QStringLiteral("</p>"), 1000)},
    };
}

struct Showing {
    double milliseconds = 0;
    int layouts = 0;
};

// The showing of median time of a few alike (the machine may be busy meanwhile).
constexpr int kRuns = 5;

Showing median(std::vector<Showing> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Showing& a, const Showing& b) { return a.milliseconds < b.milliseconds; });
    return runs.at(runs.size() / 2);
}

Showing medianOf(const std::function<Showing()>& show) {
    std::vector<Showing> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(show());
    }
    return median(runs);
}

// Gives the view the markup at a help answer's width, and draws it once measured: the window's
// longest hold meanwhile.
Showing showInView(const QString& html) {
    OfflineHtmlView view;
    const LayoutCount count(*view.document());
    view.resize(FormViewController::contentWidth, 320);
    view.show();
    Showing showing;
    WindowHold hold;
    view.setHtml(html);
    untilMeasured(view);
    view.documentHeight();
    view.grab();
    showing.milliseconds = hold.longestMilliseconds();
    showing.layouts = count.layouts();
    return showing;
}

// The update notice's sheet made, given the message and shown, as the main window shows it, until
// it has fitted itself to the measured message: the window's longest hold meanwhile.
Showing showAsUpdateNotice(const QString& html) {
    UpdateAlertController sheet;
    const LayoutCount count(*sheet.webViewDescription->document());
    Showing showing;
    WindowHold hold;
    sheet.title = QStringLiteral("Update Available");
    sheet.message = OutsideText::admit(html, OutsideText::Kind::Markup);
    sheet.options =
        QVariantMap{{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), true}};
    sheet.setupAlertView();
    sheet.show();
    untilMeasured(*sheet.webViewDescription);
    QCoreApplication::processEvents();
    sheet.grab();
    showing.milliseconds = hold.longestMilliseconds();
    showing.layouts = count.layouts();
    return showing;
}

// A help item holding the answer: it appears, is opened once its answer was measured and drawn,
// closes with its screen, and appears again (the second figure): the window's longest hold in each.
std::pair<Showing, Showing> showAsHelpAnswer(const QString& html) {
    FormViewController item;
    item.titleStr =
        OutsideText::admit(QStringLiteral("How do I choose a location?"), OutsideText::Kind::Name);
    item.descriptionHTML = OutsideText::admit(
        FormViewController::documentOpening() + QStringLiteral("<body>") + html, OutsideText::Kind::Markup);
    item.view();
    const LayoutCount count(*item.webview()->document());
    std::pair<Showing, Showing> showings;
    {
        WindowHold hold;
        item.view()->show();
        while (!item.isLoaded()) {
            QCoreApplication::processEvents();
        }
        item.show(false);
        item.view()->grab();
        showings.first.milliseconds = hold.longestMilliseconds();
    }
    showings.first.layouts = count.layouts();
    item.hide(false);
    item.view()->hide();
    QCoreApplication::processEvents();
    {
        WindowHold hold;
        item.view()->show();
        QCoreApplication::processEvents();
        item.show(false);
        item.view()->grab();
        showings.second.milliseconds = hold.longestMilliseconds();
    }
    showings.second.layouts = count.layouts() - showings.first.layouts;
    return showings;
}

// Latin letters of the given length without a space: as few places to break a line as the
// shapes have before the normalizer breaks them.
QString lettersOfLength(qsizetype length) {
    return repeated(QStringLiteral("ab"), int(length / 2) + 1).left(length);
}

struct TextShape {
    const char* name;
    QString text;
};

QList<TextShape> textShapes() {
    const QString latinGreek = QStringLiteral("a") + QChar(0x03B1);
    const QString latinCyrillic = QStringLiteral("a") + QChar(0x0431);
    const QString twoDigits = QString(QChar(0x0661)) + QStringLiteral("1");
    return {
        {"a\u03b1 x 4,000", repeated(latinGreek, 4000)},
        {"a\u03b1 x 8,000", repeated(latinGreek, 8000)},
        {"a\u03b1 x 16,000", repeated(latinGreek, 16000)},
        {"a\u0431 x 16,000", repeated(latinCyrillic, 16000)},
        {"\u0661"
         "1 x 16,000",
         repeated(twoDigits, 16000)},
    };
}

struct Element {
    const char* name;
    QString open;
    QString close;
};

void printTextShapes() {
    const Element elements[] = {
        {"default size", QStringLiteral("<p>"), QStringLiteral("</p>")},
        {"24 pt", QStringLiteral("<p style=\"font-size:24pt\">"), QStringLiteral("</p>")},
        {"heading", QStringLiteral("<h1>"), QStringLiteral("</h1>")},
    };
    std::printf("\n%-30s %9s %10s %9s %7s %11s %7s %8s %8s\n", "text shape (window's hold)", "chars",
                "shape ms", "words ms", "ratio", "letters ms", "ratio", "layouts", "(words)");
    for (const Element& element : elements) {
        for (const TextShape& shape : textShapes()) {
            // The script and digit shapes other than the Greek one once, at the default size.
            if (element.open != elements[0].open && !shape.text.contains(QChar(0x03B1))) {
                continue;
            }
            const auto shown = [&](const QString& text) {
                return medianOf([&] { return showInView(element.open + text + element.close); });
            };
            const Showing costly = shown(shape.text);
            const Showing words = shown(plainOfLength(shape.text.size()));
            const Showing letters = shown(lettersOfLength(shape.text.size()));
            const QString name =
                QString::fromUtf8(shape.name) + QStringLiteral(", ") + QString::fromLatin1(element.name);
            std::printf("%-30s %9lld %10.1f %9.1f %7.2f %11.1f %7.2f %8d %8d\n", qPrintable(name),
                        qlonglong(shape.text.size()), costly.milliseconds, words.milliseconds,
                        costly.milliseconds / words.milliseconds, letters.milliseconds,
                        costly.milliseconds / letters.milliseconds, costly.layouts, words.layouts);
            std::fflush(stdout);
        }
    }
}

void printViews(const char* title, const QString& costly, const QString& plain) {
    std::printf("\n%-38s %10s %9s %7s %8s %8s\n", title, "shape ms", "plain ms", "ratio", "layouts",
                "(plain)");
    std::printf("%-38s\n", "(the window's longest hold)");
    const auto print = [](const char* what, const Showing& shape, const Showing& plainText) {
        std::printf("%-38s %10.1f %9.1f %7.2f %8d %8d\n", what, shape.milliseconds, plainText.milliseconds,
                    shape.milliseconds / plainText.milliseconds, shape.layouts, plainText.layouts);
        std::fflush(stdout);
    };
    print("the update notice", medianOf([&] { return showAsUpdateNotice(costly); }),
          medianOf([&] { return showAsUpdateNotice(plain); }));
    const auto answers = [](const QString& html) {
        std::vector<Showing> first;
        std::vector<Showing> second;
        for (int run = 0; run < kRuns; ++run) {
            const std::pair<Showing, Showing> answer = showAsHelpAnswer(html);
            first.push_back(answer.first);
            second.push_back(answer.second);
        }
        return std::make_pair(median(first), median(second));
    };
    const std::pair<Showing, Showing> answer = answers(costly);
    const std::pair<Showing, Showing> plainAnswer = answers(plain);
    print("a help answer, first appearance", answer.first, plainAnswer.first);
    print("a help answer, second appearance", answer.second, plainAnswer.second);
}

using MarkupShapes::nest;
using MarkupShapes::text;

// The shapes of the markup test's generator, at the length of the character cap, with no marks or 40
// on the first letter, written as themselves or by references.
QList<Shape> generatorShapes() {
    QList<Shape> shapes;
    static std::vector<QByteArray> names; // the shapes keep pointers to their names
    for (const MarkupShapes::Nesting& nesting : MarkupShapes::nestings()) {
        for (const MarkupShapes::Script& script : MarkupShapes::scripts()) {
            for (const int marks : {0, 40}) {
                for (const bool references : {false, true}) {
                    QString inside = MarkupShapes::withMarks(script.letters(32000), marks);
                    if (references) {
                        // As many characters as the markup's length allows.
                        inside = MarkupShapes::asReferences(inside.left(24000), false);
                    }
                    names.push_back(QStringLiteral("%1, %2%3%4")
                                        .arg(QString::fromLatin1(nesting.name),
                                             QString::fromLatin1(script.name),
                                             marks ? QStringLiteral(", 40 marks") : QString(),
                                             references ? QStringLiteral(", refs") : QString())
                                        .toUtf8());
                    shapes.append({names.back().constData(), nesting.wrap(inside)});
                }
            }
        }
    }
    return shapes;
}

// The markup shown by a view at a help answer's width, until its measured answer is drawn.
struct MeasuredShowing {
    bool markup = false;
    double worker = 0; // from handing the markup over to the answer
    double window = 0; // the window's longest hold
    double draw = 0;
};

MeasuredShowing showMeasured(const QString& html) {
    OfflineHtmlView view;
    view.resize(FormViewController::contentWidth, 320);
    view.show();
    MeasuredShowing showing;
    QElapsedTimer answered;
    WindowHold hold;
    answered.start();
    view.setHtml(html);
    untilMeasured(view);
    showing.worker = double(answered.nsecsElapsed()) / 1e6;
    view.documentHeight();
    showing.draw = timed([&] { view.grab(); });
    showing.window = hold.longestMilliseconds();
    showing.markup = view.shown() == OfflineHtmlView::Shown::Markup;
    return showing;
}

void printGenerator() {
    std::printf("\n%-46s %11s %11s %8s %11s\n", "generator shape at a help answer's width", "before ms",
                "window ms", "shown", "worker ms");
    double worstBefore = 0;
    double worstAfter = 0;
    double worstWorker = 0;
    for (const Shape& shape : generatorShapes()) {
        const double before = laidOutOnTheWindowsThread(shape.html, FormViewController::contentWidth);
        const MeasuredShowing now = showMeasured(shape.html);
        worstBefore = std::max(worstBefore, before);
        worstAfter = std::max(worstAfter, now.window);
        worstWorker = std::max(worstWorker, now.worker);
        std::printf("%-46s %11.1f %11.1f %8s %11.1f\n", shape.name, before, now.window,
                    now.markup ? "markup" : "plain", now.worker);
        std::fflush(stdout);
    }
    std::printf("%-46s %11.1f %11.1f %8s %11.1f\n", "the worst", worstBefore, worstAfter, "", worstWorker);
}

void printProgramViews() {
    QString cells;
    for (int cell = 0; cell < 460; ++cell) {
        cells += "<td>" + repeated(text(U"a\u03B1"), 32);
    }
    const QString saraAm = text(U"\u0E01") + QString(32000, QChar(0x0E33));
    const Shape shapes[] = {
        {"Thai SARA AM in tables 4 deep", nest(4, saraAm)},
        {"a row of 460 cells in tables 3 deep", nest(2, "<table><tr>" + cells + "</tr></table>")},
        {"Latin and Hebrew in tables 4 deep", nest(4, repeated(text(U"a\u05D0"), 16000))},
        {"Thai SARA AM in a paragraph", "<p>" + saraAm},
    };
    // The notice's message is as wide as its box's content.
    const int noticeWidth = UpdateAlertController().webViewDescription->width();
    std::printf("\n%-38s %13s %13s %13s %13s\n", "shape in the program's views", "notice before",
                "notice now", "answer before", "answer now");
    for (const Shape& shape : shapes) {
        const double noticeBefore = laidOutOnTheWindowsThread(shape.html, noticeWidth);
        const Showing notice = showAsUpdateNotice(shape.html);
        const double answerBefore = laidOutOnTheWindowsThread(FormViewController::documentOpening() +
                                                                  QStringLiteral("<body>") + shape.html,
                                                              FormViewController::contentWidth);
        const Showing answer = showAsHelpAnswer(shape.html).first;
        std::printf("%-38s %13.1f %13.1f %13.1f %13.1f\n", shape.name, noticeBefore, notice.milliseconds,
                    answerBefore, answer.milliseconds);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::printf("%-46s %9s %9s %7s %10s %10s %9s\n", "shape", "chars", "shown", "as", "worker ms",
                "window ms", "draw ms");
    for (const Shape& shape : shapes()) {
        const MeasuredShowing now = showMeasured(shape.html);
        std::printf("%-46s %9lld %9lld %7s %10.1f %10.1f %9.1f\n", shape.name, qlonglong(shape.html.size()),
                    qlonglong(OfflineHtmlView::shownMarkup(shape.html).size()),
                    now.markup ? "markup" : "plain", now.worker, now.window, now.draw);
        std::fflush(stdout);
    }
    printTextShapes();
    printViews("a\u03b1 x 16,000 as the program shows it",
               QStringLiteral("<p>") + repeated(QStringLiteral("a") + QChar(0x03B1), 16000) +
                   QStringLiteral("</p>"),
               QStringLiteral("<p>") + plainOfLength(32000) + QStringLiteral("</p>"));
    printViews("(a\u03b1 x 32 + </p>) x 500 as shown", strayEnds(QStringLiteral("p"), latinGreekRun()),
               strayEnds(QStringLiteral("p"), plainOfLength(64)));
    printGenerator();
    printProgramViews();
    return 0;
}
