#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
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

// The longest run of combining marks over one letter of a text.
inline int longestMarkRun(const QString& text) {
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c.category() == QChar::Mark_NonSpacing ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace TextDocumentShape
