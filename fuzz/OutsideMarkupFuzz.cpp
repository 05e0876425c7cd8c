// Markup from outside, rebuilt from the allowlist and bounded before it is laid out, for any markup:
// the rich-text engine reads the bounded markup into tables whose grids stay within the cell cap
// (reading a huge grid alone takes long), and what the view of outside HTML is given stays within
// every cap (tables nested no deeper than the table cap, lists no deeper than the list cap, a reach
// its layout holds). Markup past the character cap is cut with its mark. Then the view itself shows
// it as a screen would, at a help answer's width: it lays it out and paints it once, within a time
// limit per input, so that a shape whose real cost escapes the allowlist and the bounds is found.
#include "FuzzSupport.h"
#include "outside/markup/BoundedMarkup.h"
#include "outside/markup/LayoutReach.h"
#include "outside/markup/NothingLoadedDocument.h"
#include "outside/text/OutsideTextNormalizer.h"
#include "tests/support/TextDocumentShape.h"
#include "ui/OfflineHtmlView.h"

#include <QApplication>
#include <QElapsedTimer>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start<QApplication>(argc, argv);
    return 0;
}

namespace {

// Milliseconds an input may take to be shown: a few hundred times what the worst shapes take once
// bounded, so that only a shape whose cost escapes the bounds passes it, even under sanitizers.
constexpr qint64 kShowLimitMilliseconds = 5000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString markup = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QString bounded = BoundedMarkup::bound(markup);
    FuzzSupport::require(markup.size() <= BoundedMarkup::kMaxCharacters ||
                             bounded.contains(BoundedMarkup::cutMark()),
                         "markup past the character cap is cut with its mark");
    NothingLoadedDocument read;
    read.setHtml(bounded);
    FuzzSupport::require(LayoutReach::tableCells(read) <= BoundedMarkup::kMaxTableCells,
                         "the grids of the bounded tables hold no more cells than the cap");
    NothingLoadedDocument shown;
    shown.setHtml(OfflineHtmlView::shownMarkup(markup));
    FuzzSupport::require(LayoutReach::tableDepth(shown) <= BoundedMarkup::kMaxTableDepth,
                         "the tables shown nest no deeper than the cap");
    FuzzSupport::require(LayoutReach::tableCells(shown) <= BoundedMarkup::kMaxTableCells,
                         "the grids of the tables shown hold no more cells than the cap");
    FuzzSupport::require(TextDocumentShape::listDepth(shown) <= BoundedMarkup::kMaxListDepth,
                         "the lists shown nest no deeper than the cap");
    FuzzSupport::require(LayoutReach::of(shown) <= LayoutReach::kSafeReach,
                         "what is shown reaches no further than is safe");

    OfflineHtmlView view;
    view.resize(566, 320);
    QElapsedTimer showing;
    showing.start();
    view.setHtml(markup);
    view.show();
    view.documentHeight();
    view.grab();
    FuzzSupport::require(showing.elapsed() < kShowLimitMilliseconds,
                         "the view lays the markup out and paints it in time");
    FuzzSupport::require(TextDocumentShape::longestMarkRun(view.document()->toPlainText()) <=
                             OutsideTextNormalizer::kMaxMarks,
                         "no letter shown carries more marks than the cap");
    return 0;
}
