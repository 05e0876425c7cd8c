#pragma once

#include "LineFieldLayout.h"
#include "WithinReachAccessible.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTextDocument;

// The accessible interface of every text field of the program (the toolkit's one-line fields and
// its plain text views): role, name, value, state, caret, selection and characters as the toolkit's
// own report them, and the editing calls screen readers and dictation use (set the contents,
// insert, delete, replace). Those calls change the text only while a user could type into the
// field: it is editable, shown, enabled and not held back by a modal window (UserReach). A field a
// cover lies over, on a page not on show or behind a sheet reads as read-only and refuses them,
// where the toolkit's own interface changed the text of a disabled or read-only field; nor does it
// take the keyboard's focus then. A password's characters are never read out: it reads as its
// marks (SecretText). A field that is not shown (its screen closed or not on show, a password's shown
// copy while it is masked) answers no text at all: no value, characters, pieces, caret or selection.
// Every text query answers for every kind of piece and offset, at once
// (TextBoundaries), over the text as it may be read; the pieces, the extents of the characters and
// the offsets at points are the toolkit's own interfaces' (a line edit's, a text view's) for the same
// text, width and font, each answered without reading the whole text again (LineFieldLayout).
class TextFieldAccessible : public WithinReachAccessible,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccessible(QLineEdit* field);
    explicit TextFieldAccessible(QPlainTextEdit* field);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // Reading.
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

    // Editing.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* lineEdit() const;
    QPlainTextEdit* textView() const;
    bool isReadOnly() const;
    // The field is shown, and so answers what it holds.
    bool answersText() const;
    // A user could type into the field now.
    bool takesText() const;
    // The characters of the text.
    int length() const;
    // The text as it may be read: a password's shown marks, never its characters.
    QString readableText() const;
    // The readable text as a document: the field's own for a text view.
    const QTextDocument* readableDocument() const;
    // The offset a query means: -2 stands for the caret.
    int meant(int offset) const;
    // The most characters the field holds (its length limit).
    int maxLength() const;
    // Puts text in place of the characters from start to end, as typing over them does: cut, between
    // two characters, to what the field's length limit leaves room for.
    void replace(int startOffset, int endOffset, const QString& text);

    // A one-line field's text laid out, kept between the queries of assistive technology.
    std::unique_ptr<LineFieldLayout> m_lineLayout;
};
