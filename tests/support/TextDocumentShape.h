#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace TextDocumentShape {

// Calls visit(table, depth) for every table in the frame and below it.
template <typename Visit> void forEachTable(QTextFrame* frame, int depth, const Visit& visit) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        visit(table, ++depth);
    }
    for (QTextFrame* child : frame->childFrames()) {
        forEachTable(child, depth, visit);
    }
}

// How deep the tables of a document nest.
inline int tableDepth(const QTextDocument& document) {
    int deepest = 0;
    forEachTable(document.rootFrame(), 0,
                 [&](QTextTable*, int depth) { deepest = std::max(deepest, depth); });
    return deepest;
}

// The cells of the grids of every table of a document.
inline long long tableCells(const QTextDocument& document) {
    long long cells = 0;
    forEachTable(document.rootFrame(), 0,
                 [&](QTextTable* table, int) { cells += qint64(table->rows()) * table->columns(); });
    return cells;
}

// How far the engine's layout may reach: its coordinates are fixed-point numbers that overflow past
// about 33 million pixels, after which its table layout never ends.
inline constexpr double kSafeReach = 8'000'000;

// How far the document's layout, at the width it is laid out at, reaches.
inline double reach(const QTextDocument& document) {
    const QSizeF size = document.size();
    return std::max(size.width(), size.height());
}

// How deep the lists of a document nest (the indent the engine gives a nested list's items).
inline int listDepth(const QTextDocument& document) {
    int deepest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList()) {
            deepest = std::max(deepest, list->format().indent());
        }
    }
    return deepest;
}

// The longest run of combining marks (of every kind, and the joiners) over one letter of a text,
// each character counted once, those beyond the Basic Multilingual Plane included.
inline int longestMarkRun(const QString& text) {
    int longest = 0;
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        }
        const QChar::Category category = QChar::category(c);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing || c == 0x200C || c == 0x200D;
        run = mark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// What the text engine makes of each line of a text laid out without wrapping: the items it shapes
// (as glyph runs: one per item and font) and the bidirectional controls it keeps levels for. A line
// ends where the text breaks one (a new line is shown as a line separator, as a label shows it).
struct LineItems {
    qsizetype lines = 0;
    qsizetype mostRuns = 0;     // in one line
    qsizetype mostControls = 0; // in one line
};

inline LineItems lineItems(const QString& text) {
    LineItems shape;
    QString shown = text;
    for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            c = QChar::LineSeparator;
        }
    }
    QTextLayout layout(shown);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e9);
        ++shape.lines;
        shape.mostRuns = std::max(shape.mostRuns, qsizetype(line.glyphRuns().size()));
        qsizetype controls = 0;
        for (const QChar c : QStringView(shown).mid(line.textStart(), line.textLength())) {
            const QChar::Direction direction = c.direction();
            controls += direction == QChar::DirLRE || direction == QChar::DirLRO ||
                                direction == QChar::DirRLE || direction == QChar::DirRLO ||
                                direction == QChar::DirPDF || direction == QChar::DirLRI ||
                                direction == QChar::DirRLI || direction == QChar::DirFSI ||
                                direction == QChar::DirPDI
                            ? 1
                            : 0;
        }
        shape.mostControls = std::max(shape.mostControls, controls);
    }
    layout.endLayout();
    return shape;
}

} // namespace TextDocumentShape
