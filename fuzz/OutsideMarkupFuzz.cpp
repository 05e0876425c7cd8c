// Markup from outside passes the gate of outside text, as every reply's markup does, and is then
// rebuilt from the allowlist within its bounds in one reading, for any markup:
// what is written stays within the character cap (the end tags that close what is open at a cut,
// and the cut's mark, aside). Then the view of outside HTML shows it as a screen would, at a help
// answer's width: its layout is measured by the program's worker, and the view lays out and paints
// what was measured once, within a time limit per input, so that a shape whose real cost escapes
// the measuring is found; the window's thread lays out only what cost no more than the deadline;
// and what the engine made of it stays within every cap (tables nested no deeper than the table
// cap, the grids of their cells within the cell cap, lists no deeper than the list cap, a layout its
// coordinates hold, no letter under more marks than the normalizer keeps, no lone half of a pair).
#include "FuzzSupport.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/MarkupMeasurement.h"
#include "outside/text/OutsideText.h"
#include "outside/text/OutsideTextNormalizer.h"
#include "tests/support/TextDocumentShape.h"
#include "ui/OfflineHtmlView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The toolkit's list of input devices is made before the application object, so that it outlives
    // it: the view's events make the application a pointing device, which it destroys at the exit
    // with the list, and a list made after the application would be gone by then.
    QInputDevice::devices();
    FuzzSupport::start<QApplication>(argc, argv);
    return 0;
}

namespace {

// Milliseconds an input may take to be shown: a few hundred times what the worst shapes take once
// bounded, so that only a shape whose cost escapes the bounds passes it, even under sanitizers.
constexpr qint64 kShowLimitMilliseconds = 5000;

// What may follow the character cap: the end tags of the elements open at a cut (no more than the
// depth cap, and the table and row the engine makes of a lone cell) and the cut's mark.
constexpr qsizetype kClosingCharacters = (AllowedMarkup::kMaxDepth + 2) * 10 + 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const OutsideText markup =
        OutsideText::admit(QString::fromUtf8(FuzzSupport::bytes(data, size)), OutsideText::Kind::Markup);
    const QString rebuilt = AllowedMarkup::rebuilt(markup.rawString());
    FuzzSupport::require(rebuilt.size() <= AllowedMarkup::kMaxCharacters + kClosingCharacters,
                         "what is written stays within the character cap");

    OfflineHtmlView view;
    view.resize(566, 320);
    view.show();
    QElapsedTimer showing;
    showing.start();
    view.showOutsideMarkup(markup);
    while (view.shown() == OfflineHtmlView::Shown::Nothing && showing.elapsed() < kShowLimitMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    view.documentHeight();
    view.grab();
    FuzzSupport::require(showing.elapsed() < kShowLimitMilliseconds,
                         "the view lays the markup out and paints it in time");
    FuzzSupport::require(view.measured() && view.measured()->cost <= MarkupMeasurement::kDeadline,
                         "the window lays out only what was measured to fit the deadline");
    const QTextDocument& shown = *view.document();
    FuzzSupport::require(TextDocumentShape::tableDepth(shown) <= AllowedMarkup::kMaxTableDepth,
                         "the tables shown nest no deeper than the cap");
    FuzzSupport::require(TextDocumentShape::tableCells(shown) <= AllowedMarkup::kMaxTableCells,
                         "the grids of the tables shown hold no more cells than the cap");
    FuzzSupport::require(TextDocumentShape::listDepth(shown) <= AllowedMarkup::kMaxListDepth,
                         "the lists shown nest no deeper than the cap");
    FuzzSupport::require(TextDocumentShape::reach(shown) <= TextDocumentShape::kSafeReach,
                         "what is shown reaches no further than the layout's coordinates hold");
    FuzzSupport::require(TextDocumentShape::longestMarkRun(shown.toPlainText()) <=
                             OutsideTextNormalizer::kMaxMarks,
                         "no letter shown carries more marks than the cap");
    FuzzSupport::require(shown.toRawText().isValidUtf16(), "no lone half of a pair is shown");
    return 0;
}
