#pragma once

class QTextDocument;

// What laying a document out would cost, read from what it holds without laying it out: the
// nesting of its tables, the cells of their grids, and how far the layout can reach. The engine's
// coordinates are fixed-point numbers that overflow past about 33 million pixels, after which its
// table layout never ends (a cell padding of 10^8, or a thousand rows of tall pictures). The reach
// adds every length of every format in use (margins, paddings, borders, spacings, indents, sizes
// of pictures) and, for each piece of text, its line height times its characters, as if each
// stood on a line of its own.
class LayoutReach {
public:
    static constexpr double kSafeReach = 8'000'000;

    static int tableDepth(const QTextDocument& document);
    static long long tableCells(const QTextDocument& document);
    static double of(const QTextDocument& document);
};
