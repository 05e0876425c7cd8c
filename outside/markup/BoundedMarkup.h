#pragma once

#include <QString>

// Markup from outside (the back end's HTML) made cheap to lay out before the rich-text engine sees
// it. The engine's time grows faster than the bytes with some shapes: each level of nested tables
// about doubles the layout, each element costs its depth when parsed (and its depth times the
// rules of the style sheets), pictures cost their count squared. So the markup is read as the
// engine reads it, and what the engine would build from it is followed element by element:
//   - past the character cap the rest is cut, with a visible "…" after what is kept;
//   - tables nested deeper than the table cap, and lists deeper than the list cap, are flattened:
//     each cell or item becomes a block, and the rest of the table or list is left out (the text
//     stays, in the same order and format);
//   - elements nested deeper than the depth cap lose their tags (their text stays where it is);
//   - so are tables whose grid of cells (rows times columns, which spanning cells widen) would
//     pass the document's cell cap, and tables that would sit in a table but in none of its cells
//     (the engine lays those out each within the one before);
//   - pictures past the picture cap are left out (none is ever loaded: the view shows no picture);
//   - style sheets are left out when matching them against every element at its depth would
//     take long.
// Elements the engine does not know, and elements named in a way it reads otherwise than written
// (quoted, or with character references), are given to it as spans; every end tag it is given
// closes what the bounds made of the markup. Markup within every bound keeps its shape (as
// written, apart from how end tags are spelled).
class BoundedMarkup {
public:
    static constexpr qsizetype kMaxCharacters = 32 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxTableDepth = 4;
    static constexpr int kMaxListDepth = 8;
    static constexpr int kMaxPictures = 64;
    // Cells of the grids of every table of the document.
    static constexpr qint64 kMaxTableCells = 4000;
    // Elements times their depth times the rules of the style sheets.
    static constexpr qint64 kStyleMatchBudget = 500000;

    // What marks a cut.
    static const QString& cutMark();

    static QString bound(const QString& html);
};
