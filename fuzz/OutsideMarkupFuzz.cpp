// Markup from outside, bounded before it is laid out, for any markup: the rich-text engine reads
// the bounded markup into tables whose grids stay within the cell cap (reading a huge grid alone
// takes long), and what the view of outside HTML is given stays within every cap (tables nested no
// deeper than the table cap, lists no deeper than the list cap, a reach its layout holds). Markup
// past the character cap is cut with its mark. Nothing is laid out here.
#include "FuzzSupport.h"
#include "tests/support/TextDocumentShape.h"
#include "ui/BoundedMarkup.h"
#include "ui/LayoutReach.h"
#include "ui/NothingLoadedDocument.h"
#include "ui/OfflineHtmlView.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start<QGuiApplication>(argc, argv);
    return 0;
}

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
    return 0;
}
