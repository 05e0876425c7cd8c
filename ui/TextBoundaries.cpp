#include "TextBoundaries.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

TextBoundaries::TextBoundaries(const QString& text, QAccessible::TextBoundaryType type)
    : m_text(text) {
    const int length = int(text.size());
    m_edges.append(0);
    switch (type) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const QTextBoundaryFinder::BoundaryType kind =
            type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
            : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(kind, text);
        // Only forwards, each step to a later boundary: one pass, whatever the text holds.
        for (int at = int(finder.toNextBoundary()); at > 0 && at < length;
             at = int(finder.toNextBoundary())) {
            const bool edge = type != QAccessible::WordBoundary ||
                              (finder.boundaryReasons() &
                               (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
            if (edge && at > m_edges.last()) {
                m_edges.append(at);
            }
        }
        break;
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i < length; ++i) {
            // A "\r\n" is one break.
            const bool breaks = isLineBreak(text.at(i)) &&
                                !(text.at(i) == u'\r' && i + 1 < length && text.at(i + 1) == u'\n');
            if (breaks && i + 1 < length) {
                m_edges.append(i + 1);
            }
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    if (length > 0) {
        m_edges.append(length);
    }
}

int TextBoundaries::edgeAtOrBefore(int offset) const {
    const auto found = std::upper_bound(m_edges.cbegin(), m_edges.cend(), offset);
    return found == m_edges.cbegin() ? 0 : *(found - 1);
}

int TextBoundaries::edgeAfter(int offset) const {
    const auto found = std::upper_bound(m_edges.cbegin(), m_edges.cend(), offset);
    return found == m_edges.cend() ? int(m_text.size()) : *found;
}

QString TextBoundaries::piece(int start, int end, int* startOut, int* endOut) const {
    *startOut = start;
    *endOut = end;
    return start < 0 ? QString() : m_text.mid(start, end - start);
}

bool TextBoundaries::holds(int offset) const {
    return !m_text.isEmpty() && offset >= 0 && offset <= m_text.size();
}

QString TextBoundaries::at(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    const int length = int(m_text.size());
    if (offset == length) {
        return piece(length, length, start, end);
    }
    return piece(edgeAtOrBefore(offset), edgeAfter(offset), start, end);
}

QString TextBoundaries::before(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    // The piece that ends where the piece at the offset starts (at the end of the text, the last).
    const int pieceEnd = edgeAtOrBefore(offset);
    if (pieceEnd == 0) {
        return piece(0, 0, start, end);
    }
    return piece(edgeAtOrBefore(pieceEnd - 1), pieceEnd, start, end);
}

QString TextBoundaries::after(int offset, int* start, int* end) const {
    if (!holds(offset)) {
        return piece(-1, -1, start, end);
    }
    // The piece that starts where the piece at the offset ends.
    const int length = int(m_text.size());
    const int pieceStart = offset == length ? length : edgeAfter(offset);
    if (pieceStart == length) {
        return piece(length, length, start, end);
    }
    return piece(pieceStart, edgeAfter(pieceStart), start, end);
}
