#pragma once

#include <QAccessible>
#include <QString>
#include <utility>

class QTextDocument;

// The pieces of a text that assistive technology asks for by offset (a character, a word, a
// sentence, a line, a paragraph or the whole text), found as the toolkit's own text view finds the
// piece at an offset: over a document, its lines the lines its layout draws. The piece before and
// the piece after are the neighbours of the piece at the offset (the toolkit's view answers the
// piece itself there); at the start and the end of the text they are the empty piece there. An offset
// out of the text answers nothing with -1 for both ends. Each answer costs a few of the toolkit's own
// finds, whatever the text: the piece after is looked for only where a piece can start (past the piece
// found, past a run of white space), never at every offset of a run, which each find walks back over.
class TextBoundaries {
public:
    TextBoundaries(const QTextDocument* document, QAccessible::TextBoundaryType type);

    QString at(int offset, int* start, int* end) const;
    QString before(int offset, int* start, int* end) const;
    QString after(int offset, int* start, int* end) const;

private:
    std::pair<int, int> pieceAt(int offset) const;
    QString piece(int start, int end, int* startOut, int* endOut) const;
    // The offset lies in the text or at its end.
    bool holds(int offset) const;
    // For words: the first offset past the offset where the toolkit's pieces can start again (the
    // word or punctuation there and the white space after it answer the same piece as the offset).
    // For other kinds, the offset itself.
    int nextWordStart(int offset) const;

    const QTextDocument* m_document;
    QAccessible::TextBoundaryType m_type;
    int m_length;
};
