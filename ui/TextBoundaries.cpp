#include "TextBoundaries.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

TextBoundaries::TextBoundaries(const QTextDocument* document, QAccessible::TextBoundaryType type)
    : m_document(document)
    , m_type(type)
    , m_length(document->characterCount() - 1) {} // less the closing paragraph mark

std::pair<int, int> TextBoundaries::pieceAt(int offset) const {
    QTextCursor cursor(const_cast<QTextDocument*>(m_document));
    cursor.setPosition(offset);
    const QPair<int, int> found = QAccessible::qAccessibleTextBoundaryHelper(cursor, m_type);
    return {found.first, found.second};
}

QString TextBoundaries::piece(int start, int end, int* startOut, int* endOut) const {
    *startOut = start;
    *endOut = end;
    if (start < 0 || end <= start) {
        return {};
    }
    QTextCursor cursor(const_cast<QTextDocument*>(m_document));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The document's paragraph marks are the text's line breaks.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

bool TextBoundaries::holds(int offset) const {
    return offset >= 0 && offset <= m_length;
}

QString TextBoundaries::at(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    const auto [first, last] = pieceAt(offset);
    return piece(first, last, start, end);
}

QString TextBoundaries::before(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    const int pieceStart = pieceAt(offset).first;
    if (pieceStart <= 0) {
        return piece(0, 0, start, end);
    }
    // The piece that holds the character before the piece at the offset.
    const auto [first, last] = pieceAt(pieceStart - 1);
    if (first >= pieceStart) {
        return piece(0, 0, start, end);
    }
    return piece(first, std::min(last, pieceStart), start, end);
}

QString TextBoundaries::after(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    const std::pair<int, int> current = pieceAt(offset);
    // The first piece that starts where the piece at the offset ends or later: at a piece's end the
    // view answers that piece again, and between two words it may answer the word before. Each offset
    // up to the end of a piece found answers that piece again, and so does each offset up to the next
    // word's start (the rest of a word and the white space after it answer that word): those are not
    // asked about, so a long run is passed in one step.
    int next = current.second;
    while (next < m_length) {
        const std::pair<int, int> found = pieceAt(next);
        if (found.first >= current.second && found != current) {
            return piece(found.first, found.second, start, end);
        }
        next = std::max({next + 1, found.second, nextWordStart(next)});
    }
    return piece(m_length, m_length, start, end);
}

int TextBoundaries::nextWordStart(int offset) const {
    if (m_type != QAccessible::WordBoundary) {
        return offset;
    }
    // Where the toolkit's next-word move lands: past the rest of the word (or run of punctuation) and
    // the white space after it, never past the end of its paragraph.
    QTextCursor cursor(const_cast<QTextDocument*>(m_document));
    cursor.setPosition(offset);
    cursor.movePosition(QTextCursor::NextWord);
    return cursor.position();
}
