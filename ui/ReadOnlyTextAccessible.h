#pragma once

#include "WithinReachAccessible.h"

class QTextEdit;

// The accessible interface of every rich text view of the program: the one kind it has,
// OfflineHtmlView, shows outside text to be read only (the update notice, a help answer). Its text
// is read as the toolkit's text views read theirs (the same role and state, and the pieces of text
// at, before and after an offset found by the toolkit's own rule), its selection and caret move as
// the user's would, and nothing from the bus edits it: it offers no editing interface and refuses a
// new value, where the toolkit's own interface of a read-only text view took insertions and
// replacements and showed them. Out of a user's reach it takes no focus, selection or caret.
class ReadOnlyTextAccessible : public WithinReachAccessible, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextAccessible(QTextEdit* view);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QTextEdit* view() const;
    // Selects from anchor to position (the caret), clamped to the text, while a user could reach the
    // view; whether it did.
    bool select(int anchor, int position);
    // The piece of the kind around the offset, as the toolkit's text views find it: start and end.
    QPair<int, int> pieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    // The text of a piece, with its ends; -1 for both ends and no text where there is no piece.
    QString answer(QPair<int, int> piece, int* startOffset, int* endOffset) const;
};
