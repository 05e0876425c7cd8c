// tarvo-bench-outside-markup: lays out markup shapes whose layout cost grows faster than their
// bytes, as the back end could send them, through the view of outside HTML (OfflineHtmlView).
//
//   tarvo-bench-outside-markup
//
// Runs offscreen. Prints for each shape its size, the size of the markup the view is given, and the
// milliseconds of giving it the markup (rebuilding, bounding and reading), laying it out at the help
// answer's width, and drawing it. Goal: each under a few frames; without the allowlist, the
// normalized text and the bounds several never end or take seconds.
#include "ui/OfflineHtmlView.h"

#include <QApplication>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <functional>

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

// Spans, each naming a font family of its own that no machine has, over a letter no font has.
QString unknownFamilies(int spans) {
    QString html;
    for (int i = 0; i < spans; ++i) {
        html += QStringLiteral("<span style=\"font-family:'missing %1'\">%2</span>")
                    .arg(QString::number(i), QString::fromUcs4(U"\U00010600"));
    }
    return html;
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
    };
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::printf("%-46s %9s %9s %9s %9s %9s\n", "shape", "chars", "shown", "set ms", "layout ms", "draw ms");
    for (const Shape& shape : shapes()) {
        OfflineHtmlView view;
        view.resize(566, 320);
        const double set = timed([&] { view.setHtml(shape.html); });
        const double layout = timed([&] { view.documentHeight(); });
        view.show();
        const double draw = timed([&] { view.grab(); });
        std::printf("%-46s %9lld %9lld %9.1f %9.1f %9.1f\n", shape.name, qlonglong(shape.html.size()),
                    qlonglong(OfflineHtmlView::shownMarkup(shape.html).size()), set, layout, draw);
        std::fflush(stdout);
    }
    return 0;
}
