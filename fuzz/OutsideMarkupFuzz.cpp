// Markup from outside, bounded before it is laid out: for any markup, what the rich-text engine
// makes of the bounded markup stays within the caps (tables nested no deeper than the table cap,
// their grids within the cell cap, lists no deeper than the list cap), and markup past the
// character cap is cut with its mark. The engine only reads it here; nothing is laid out.
#include "FuzzSupport.h"
#include "tests/support/TextDocumentShape.h"
#include "ui/BoundedMarkup.h"
#include "ui/LayoutReach.h"
#include "ui/NothingLoadedDocument.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString markup = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QString bounded = BoundedMarkup::bound(markup);
    NothingLoadedDocument read;
    read.setHtml(bounded);
    FuzzSupport::require(LayoutReach::tableDepth(read) <= BoundedMarkup::kMaxTableDepth,
                         "tables nest no deeper than the cap");
    FuzzSupport::require(LayoutReach::tableCells(read) <= BoundedMarkup::kMaxTableCells,
                         "the grids of the tables hold no more cells than the cap");
    FuzzSupport::require(TextDocumentShape::listDepth(read) <= BoundedMarkup::kMaxListDepth,
                         "lists nest no deeper than the cap");
    FuzzSupport::require(markup.size() <= BoundedMarkup::kMaxCharacters ||
                             bounded.contains(BoundedMarkup::cutMark()),
                         "markup past the character cap is cut with its mark");
    return 0;
}
