// tarvo-bench-outside-text: the gate of outside text over the shapes its table names, each a
// megabyte (half a million UTF-16 code units), beside plain text of the same length.
//
//   tarvo-bench-outside-text [runs]
//
// Prints for each shape the median milliseconds (of the runs, 9 unless told) of: a plain copy of the
// text (the floor), the gate's rules over the whole text (the normalizer: what the markup reader pays
// between its tags, and the gate pays up to a kind's cap), the gate for a message (cut at its cap)
// and for markup (cut to its length only); and the whole text's time beside the same time for plain
// text of the same length. Goal: every shape within 2x plain text; the gate's cost linear in the
// text whatever its shape.
#include "outside/text/OutsideText.h"
#include "outside/text/OutsideTextNormalizer.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr qsizetype kUnits = 512 * 1024; // a megabyte of UTF-16

// The piece repeated to kUnits code units (a piece's surrogate pairs kept whole).
QString filled(const QString& piece) {
    QString text = piece.repeated(kUnits / piece.size() + 1);
    text.truncate(kUnits);
    if (text.back().isHighSurrogate()) {
        text.chop(1);
    }
    return text;
}

double median(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Shape {
    const char* name;
    QString text;
};

std::vector<Shape> shapes() {
    const QString acute(QChar(0x0301));
    const QString graveBelow(QChar(0x0316));
    const QString alef(QChar(0x05D0));
    const QString marks = acute.repeated(kUnits / 2 - 2) + graveBelow.repeated(kUnits / 2 - 2);
    return {
        {"plain text", filled(QStringLiteral("a"))},
        {"English words", filled(QStringLiteral("Connect to the fastest server in one click. "))},
        {"Latin and Greek alternating", filled(QString::fromUtf8("a\u03B1"))},
        {"Latin and Cyrillic alternating", filled(QString::fromUtf8("a\u0431"))},
        {"Arabic-Indic and European digits", filled(QString::fromUtf8("\u06611"))},
        {"Hebrew letters and digits", filled(alef + "1")},
        {"numbers between spaces in Hebrew", filled(alef + QStringLiteral(" 1 22 333"))},
        {"marks out of canonical order", "Zed " + marks},
        {"marks in canonical order",
         "Zed " + graveBelow.repeated(kUnits / 2 - 2) + acute.repeated(kUnits / 2 - 2)},
        {"nested embeddings",
         QString(QChar(0x202B)).repeated(kUnits / 2) + QString(QChar(0x202C)).repeated(kUnits / 2)},
        {"a run of joiners", "a" + QString(QChar(0x200D)).repeated(kUnits - 1)},
        {"lone surrogate halves", filled(QString(QChar(0xDC00)) + "a")},
        {"marks beyond the BMP", "a" + filled(QString::fromUcs4(U"\U0001D167"))},
        {"Latin and an RTL letter beyond the BMP", filled(QString::fromUcs4(U"a\U00010900"))},
        {"a tab between letters", filled(QStringLiteral("a\t"))},
    };
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    std::printf("median of %d runs, ms, of %lld code units each\n", runs, static_cast<long long>(kUnits));
    std::printf("%-40s %8s %10s %9s %8s %10s\n", "shape", "copy", "all rules", "message", "markup",
                "vs plain");
    double plainRules = 0;
    for (const Shape& shape : shapes()) {
        QString sink;
        const double copy = median(runs, [&] { sink = QString(shape.text.constData(), shape.text.size()); });
        const double rules = median(runs, [&] {
            sink = OutsideTextNormalizer::normalized(shape.text, OutsideTextNormalizer::Lines::Many);
        });
        const double message = median(
            runs, [&] { sink = OutsideText::admit(shape.text, OutsideText::Kind::Message).rawString(); });
        const double markup = median(
            runs, [&] { sink = OutsideText::admit(shape.text, OutsideText::Kind::Markup).rawString(); });
        if (plainRules == 0) {
            plainRules = rules;
        }
        std::printf("%-40s %8.3f %10.3f %9.3f %8.3f %9.2fx\n", shape.name, copy, rules, message, markup,
                    rules / plainRules);
    }
    return 0;
}
