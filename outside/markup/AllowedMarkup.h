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
//   - the text is normalized (OutsideTextNormalizer), character references included.
// What is written is the rebuilt markup only, in a spelling the engine reads as written.
// BoundedMarkup bounds the result's size and nesting.
class AllowedMarkup {
public:
    // Font sizes of a "size" attribute and of the "font-size" property.
    static constexpr int kSmallestHtmlSize = 1;
    static constexpr int kLargestHtmlSize = 6;
    static constexpr int kSmallestPoints = 8;
    static constexpr int kLargestPoints = 24;
    // Columns or rows a cell spans.
    static constexpr int kWidestSpan = 16;

    static QString rebuilt(const QString& html);
};
