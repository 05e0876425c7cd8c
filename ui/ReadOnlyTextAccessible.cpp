/*
 * Answers questions about a text view's content, selection and geometry from its document and
 * cursor at the moment of the call, keeping no copy. Offsets are document positions from 0 to
 * characterCount(), the last being the caret's place after the text. The methods for text at,
 * before and after an offset find a piece with pieceAt() and hand it out through answer(). Changes
 * of selection or caret go through select() or removeSelection(), which both ask
 * UserReach::canAct() first.
 */
#include "ReadOnlyTextAccessible.h"

#include "UserReach.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

const QPair<int, int> kNoPiece{-1, -1};

} // namespace

ReadOnlyTextAccessible::ReadOnlyTextAccessible(QTextEdit* view)
    : WithinReachAccessible(view, QAccessible::StaticText) {}

QTextEdit* ReadOnlyTextAccessible::view() const {
    return static_cast<QTextEdit*>(object());
}

QAccessible::State ReadOnlyTextAccessible::state() const {
    QAccessible::State state = WithinReachAccessible::state();
    state.readOnly = true;
    state.editable = false;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ReadOnlyTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return view()->toPlainText();
    }
    return WithinReachAccessible::text(t);
}

void ReadOnlyTextAccessible::setText(QAccessible::Text t, const QString& text) {
    // A new value is dropped silently; the other kinds of text still go to the base.
    if (t != QAccessible::Value) {
        WithinReachAccessible::setText(t, text);
    }
}

void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) {
        // The cast is needed before the pointer becomes void*: the text interface is a second base
        // class, and its part of the object need not begin at this.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (t == QAccessible::EditableTextInterface) {
        // Answered here, so that the base is not asked.
        return nullptr;
    }
    return WithinReachAccessible::interface_cast(t);
}

void ReadOnlyTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = view()->textCursor();
    // Without a selection, or for an index other than 0, both offsets stay 0. The start is the
    // smaller offset, whichever end the caret is on.
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int ReadOnlyTextAccessible::selectionCount() const {
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void ReadOnlyTextAccessible::addSelection(int startOffset, int endOffset) {
    // The view has a single cursor, so an added selection replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void ReadOnlyTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0 || !UserReach::canAct(view())) {
        return;
    }
    // textCursor() returns a copy; the change shows only once it is set back. The caret stays
    // where it was.
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void ReadOnlyTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        select(startOffset, endOffset);
    }
}

bool ReadOnlyTextAccessible::select(int anchor, int position) {
    if (!UserReach::canAct(view())) {
        return false;
    }
    const int count = characterCount();
    QTextCursor cursor = view()->textCursor();
    // Clamped because a cursor ignores a position outside the document and stays where it is. With
    // 10 characters, select(-3, 50) selects 0 to 10. A position before the anchor is kept so, with
    // the caret at the front.
    cursor.setPosition(std::clamp(anchor, 0, count));
    cursor.setPosition(std::clamp(position, 0, count), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
    return true;
}

int ReadOnlyTextAccessible::cursorPosition() const {
    return view()->textCursor().position();
}

void ReadOnlyTextAccessible::setCursorPosition(int position) {
    select(position, position);
}

QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    // The end is never before the start: with 10 characters, 8 to 3 becomes 8 to 8, an empty text.
    endOffset = std::clamp(endOffset, startOffset, count);
    QTextCursor cursor(view()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    // Blocks are separated as lines are in the view's plain text.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

QPair<int, int> ReadOnlyTextAccessible::pieceAt(int offset,
                                                QAccessible::TextBoundaryType boundaryType) const {
    QTextCursor cursor(view()->document());
    // The offset must lie within 0 and characterCount(). The new cursor stands at 0 and would stay
    // there for one outside, giving the first piece as a false answer; the callers check this.
    cursor.setPosition(offset);
    return QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType);
}

QString ReadOnlyTextAccessible::answer(QPair<int, int> piece, int* startOffset, int* endOffset) const {
    *startOffset = piece.first;
    *endOffset = piece.second;
    return piece == kNoPiece ? QString() : text(piece.first, piece.second);
}

QString ReadOnlyTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    // The offset just past the last character is allowed, since the caret can stand there.
    if (offset < 0 || offset > characterCount()) {
        return answer(kNoPiece, startOffset, endOffset);
    }
    return answer(pieceAt(offset, boundaryType), startOffset, endOffset);
}

QString ReadOnlyTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const {
    if (offset < 0 || offset > characterCount()) {
        return answer(kNoPiece, startOffset, endOffset);
    }
    // Never past the offset, so the search goes backwards whatever piece was found. By character
    // at 5, the piece starts at 5 and position 4 is asked next. A start of 0, or -1 for no piece,
    // ends it.
    const int pieceStart = std::min(pieceAt(offset, boundaryType).first, offset);
    if (pieceStart <= 0) {
        return answer(kNoPiece, startOffset, endOffset);
    }
    return answer(pieceAt(pieceStart - 1, boundaryType), startOffset, endOffset);
}

QString ReadOnlyTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        return answer(kNoPiece, startOffset, endOffset);
    }
    // At least one past the offset, so that an empty or missing piece still moves forward. By
    // character at 5, the piece ends at 6, where the next one is sought.
    const int pieceEnd = std::max(pieceAt(offset, boundaryType).second, offset + 1);
    if (pieceEnd >= count) {
        return answer(kNoPiece, startOffset, endOffset);
    }
    // With paragraphs "ab" and "cd", the first ends at 2, and asking at 2 finds it again, starting
    // at 0. Asking at 3 finds "cd". One further is still inside the text, as pieceEnd is below
    // count here.
    QPair<int, int> next = pieceAt(pieceEnd, boundaryType);
    if (next.first < pieceEnd) {
        // The end of a line or paragraph is still its own: the next one starts past its break.
        next = pieceAt(pieceEnd + 1, boundaryType);
    }
    return answer(next, startOffset, endOffset);
}

int ReadOnlyTextAccessible::characterCount() const {
    // An empty document counts 1 and so gives 0.
    return view()->document()->characterCount() - 1; // less the closing paragraph mark
}

QRect ReadOnlyTextAccessible::characterRect(int offset) const {
    // Unlike the text methods, this refuses the offset at the end: no character stands there.
    if (offset < 0 || offset >= characterCount()) {
        return {};
    }
    const QTextBlock block = view()->document()->findBlock(offset);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout) {
        return {};
    }
    // The layout counts from the start of its block: offset 15 in a block at 12 is 3.
    const int inBlock = offset - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid()) {
        return {};
    }
    // From the caret before the character to the caret after it, on its line.
    const qreal left = line.cursorToX(inBlock);
    // The position after a line's last character can belong to the next wrapped line, so the end
    // of the line's text is taken instead. On a line from 10 with length 5, that is the case for
    // 14.
    const qreal right = inBlock + 1 < line.textStart() + line.textLength()
                            ? line.cursorToX(inBlock + 1)
                            : line.x() + line.naturalTextWidth();
    // In right-to-left text the caret after the character is left of the one before it, hence the
    // smaller of the two here and the absolute width below.
    const QPointF inDocument = layout->position() + QPointF(std::min(left, right), line.y());
    const QPoint scrolled(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
    // The layout knows nothing of scrolling: a line at 320 in a view scrolled down by 300 shows at
    // 20.
    const QPoint topLeft = view()->viewport()->mapToGlobal(inDocument.toPoint() - scrolled);
    return QRect(topLeft,
                 QSize(std::max(1, int(std::ceil(std::abs(right - left)))), int(std::ceil(line.height()))));
}

int ReadOnlyTextAccessible::offsetAtPoint(const QPoint& point) const {
    // Takes viewport coordinates and allows for scrolling itself. A point beside the text gives a
    // nearby position, not -1.
    return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
}

// Leaves the piece selected; while the view is out of reach, nothing scrolls.
void ReadOnlyTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The caret at the start of the piece, which the view then scrolls to.
    if (select(endIndex, startIndex)) {
        view()->ensureCursorVisible();
    }
}

QString ReadOnlyTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // Read as one run of text: no attributes of its own.
    *startOffset = 0;
    *endOffset = offset < 0 ? 0 : characterCount();
    return {};
}
