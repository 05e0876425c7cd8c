#pragma once

#include <QString>

// Markup from outside (the update notice, help answers) rebuilt from the few elements, attributes
// and style properties those need, before anything else reads it. What the text engine costs is
// then bounded by what is kept, not by predicting what it would make of whatever was written:
//   - kept elements: paragraphs and blocks, line breaks, bold, italic, underline, headings, lists,
//     simple tables, fonts and spans; a link is kept as its text (a span);
//   - kept attributes: alignment (of blocks and cells), a font's colour and size, a cell's spans,
//     a title (shown as a plain tool tip), and in "style" only colour, alignment, weight, slant,
//     underline and a font size; each value is checked and clamped to its range;
//   - every other element gives only its text (blocks the engine knows stay blocks); style
//     sheets, scripts and titles give nothing; every other attribute or property is left out
//     (font families, line heights, spacings, indents, margins, paddings, widths, heights,
//     positions, floats, pictures, addresses);
//   - the text is normalized (OutsideTextNormalizer), character references included, line by line
//     as the engine will draw it: a line begins again only where what is written begins a block, a
//     part of a table or a line break, or ends one (never at a tag left out or an end tag that ends
//     nothing), and marks and changes carry across inline tags, references and tags left out;
//   - text the engine leaves out (right after the start tag of a table or a row, in none of its
//     cells) is left out, so that the marks on either side of it, which the engine joins, are
//     counted as one run.
// What is written is the rebuilt markup only, in a spelling the engine reads as written, within
// size and nesting bounds, in the same pass: the engine's time grows faster than the bytes with
// some shapes (each level of nested tables about doubles the layout, each element costs its depth
// when read), so what the engine will build of what is written is followed as it is written
// (MarkupNesting):
//   - past the character cap the rest is cut, with a visible "…" after what is kept;
//   - elements nested deeper than the depth cap lose their tags (their text stays);
//   - tables nested deeper than the table cap, tables beside the cells of a table, and lists
//     deeper than the list cap are flattened (each cell or item a block, the text kept in order);
//   - the grids of the tables hold at most the cell cap between them (past it a table is
//     flattened).
// Markup within every bound keeps its shape (as written, apart from how end tags are spelled). The
// reading is linear in the markup, whatever its shape.
class AllowedMarkup {
public:
    // Font sizes of a "size" attribute and of the "font-size" property.
    static constexpr int kSmallestHtmlSize = 1;
    static constexpr int kLargestHtmlSize = 6;
    static constexpr int kSmallestPoints = 8;
    static constexpr int kLargestPoints = 24;
    // Columns or rows a cell spans.
    static constexpr int kWidestSpan = 16;
    // The bounds: characters written, elements nested, tables nested, lists nested, and the cells
    // of the grids of every table of the document.
    static constexpr qsizetype kMaxCharacters = 32 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxTableDepth = 4;
    static constexpr int kMaxListDepth = 8;
    static constexpr qint64 kMaxTableCells = 4000;

    // What marks a cut.
    static const QString& cutMark();

    static QString rebuilt(const QString& html);
};
