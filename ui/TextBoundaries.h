#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

// The pieces of a text that assistive technology asks for by offset (a character, a word, a
// sentence, a line or paragraph, or the whole text), found in one pass over the text and so in
// time linear in its length, whatever the text starts or ends with. The three questions answer as
// the toolkit's own interface means them: the piece at an offset, the one before it and the one
// after it, with its start and end; an offset out of the text answers nothing with -1 for both.
//
// A piece runs from one edge to the next: the start and the end of the text are edges, and so is
// every boundary of the kind asked for (for words, a boundary where a word starts or ends, so that
// a run of spaces or punctuation between two words is a piece of its own; for lines and
// paragraphs, the place after each line break).
class TextBoundaries {
public:
    TextBoundaries(const QString& text, QAccessible::TextBoundaryType type);

    QString at(int offset, int* start, int* end) const;
    QString before(int offset, int* start, int* end) const;
    QString after(int offset, int* start, int* end) const;

private:
    // The last edge at or before the offset, and the first edge after it (the length past the end).
    int edgeAtOrBefore(int offset) const;
    int edgeAfter(int offset) const;
    QString piece(int start, int end, int* startOut, int* endOut) const;
    // The offset lies in the text or at its end, and there is a text.
    bool holds(int offset) const;

    QString m_text;
    QList<int> m_edges; // ascending, 0 and the length included
};
