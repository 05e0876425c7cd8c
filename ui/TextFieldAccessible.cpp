#include "TextFieldAccessible.h"

#include "SecretText.h"
#include "TextBoundaries.h"
#include "UserReach.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

TextFieldAccessible::TextFieldAccessible(QLineEdit* field)
    : WithinReachAccessible(field, QAccessible::EditableText) {}

TextFieldAccessible::TextFieldAccessible(QPlainTextEdit* field)
    : WithinReachAccessible(field, QAccessible::EditableText) {}

QLineEdit* TextFieldAccessible::lineEdit() const {
    return qobject_cast<QLineEdit*>(object());
}

QPlainTextEdit* TextFieldAccessible::textView() const {
    return qobject_cast<QPlainTextEdit*>(object());
}

bool TextFieldAccessible::isReadOnly() const {
    if (QLineEdit* line = lineEdit()) {
        return line->isReadOnly();
    }
    return textView()->isReadOnly();
}

bool TextFieldAccessible::takesText() const {
    return !isReadOnly() && UserReach::canAct(widget());
}

QString TextFieldAccessible::readableText() const {
    if (QLineEdit* line = lineEdit()) {
        return SecretText::isSecret(line) ? SecretText::marks(line, line->text().size())
                                          : line->displayText();
    }
    return textView()->toPlainText();
}

QAccessible::State TextFieldAccessible::state() const {
    QAccessible::State state = WithinReachAccessible::state();
    state.selectableText = true;
    state.readOnly = !takesText();
    state.editable = !state.readOnly;
    if (QLineEdit* line = lineEdit()) {
        state.passwordEdit = line->echoMode() != QLineEdit::Normal;
    } else {
        state.multiLine = true;
    }
    return state;
}

QString TextFieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return readableText();
    }
    QString text = WithinReachAccessible::text(t);
    if (text.isEmpty() && t == QAccessible::Description) {
        // The hint of an empty field says what goes in it.
        text = lineEdit() ? lineEdit()->placeholderText() : textView()->placeholderText();
    }
    return text;
}

void TextFieldAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        WithinReachAccessible::setText(t, text);
        return;
    }
    replace(0, length(), text);
}

void* TextFieldAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (t == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return WithinReachAccessible::interface_cast(t);
}

void TextFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0) {
        return;
    }
    if (QLineEdit* line = lineEdit()) {
        if (line->hasSelectedText()) {
            *startOffset = line->selectionStart();
            *endOffset = line->selectionEnd();
        }
        return;
    }
    const QTextCursor cursor = textView()->textCursor();
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int TextFieldAccessible::selectionCount() const {
    if (QLineEdit* line = lineEdit()) {
        return line->hasSelectedText() ? 1 : 0;
    }
    return textView()->textCursor().hasSelection() ? 1 : 0;
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TextFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0 || !UserReach::canAct(widget())) {
        return;
    }
    if (QLineEdit* line = lineEdit()) {
        line->deselect();
        return;
    }
    QTextCursor cursor = textView()->textCursor();
    cursor.clearSelection();
    textView()->setTextCursor(cursor);
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0 || !UserReach::canAct(widget())) {
        return;
    }
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = std::clamp(endOffset, 0, count);
    if (QLineEdit* line = lineEdit()) {
        line->setSelection(startOffset, endOffset - startOffset);
        return;
    }
    QTextCursor cursor = textView()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    textView()->setTextCursor(cursor);
}

int TextFieldAccessible::cursorPosition() const {
    if (QLineEdit* line = lineEdit()) {
        return line->cursorPosition();
    }
    return textView()->textCursor().position();
}

void TextFieldAccessible::setCursorPosition(int position) {
    if (!UserReach::canAct(widget())) {
        return;
    }
    position = std::clamp(position, 0, characterCount());
    if (QLineEdit* line = lineEdit()) {
        line->setCursorPosition(position);
        return;
    }
    QTextCursor cursor = textView()->textCursor();
    cursor.setPosition(position);
    textView()->setTextCursor(cursor);
}

QString TextFieldAccessible::text(int startOffset, int endOffset) const {
    const QString all = readableText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

QString TextFieldAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    return TextBoundaries(readableText(), boundaryType).before(offset, startOffset, endOffset);
}

QString TextFieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    return TextBoundaries(readableText(), boundaryType).after(offset, startOffset, endOffset);
}

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    return TextBoundaries(readableText(), boundaryType).at(offset, startOffset, endOffset);
}

int TextFieldAccessible::length() const {
    if (QLineEdit* line = lineEdit()) {
        return int(line->text().size());
    }
    return textView()->document()->characterCount() - 1; // less the closing paragraph mark
}

int TextFieldAccessible::characterCount() const {
    return int(readableText().size());
}

QRect TextFieldAccessible::characterRect(int offset) const {
    const QString all = readableText();
    if (offset < 0 || offset > all.size()) {
        return {};
    }
    if (QLineEdit* line = lineEdit()) {
        // From where the caret is drawn now, which follows the field's scrolling.
        const QFontMetrics metrics(line->font());
        const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretAt = std::min(line->cursorPosition(), int(all.size()));
        const int x = caret.x() + metrics.horizontalAdvance(all.left(offset)) -
                      metrics.horizontalAdvance(all.left(caretAt));
        const int width = offset < all.size() ? metrics.horizontalAdvance(all.at(offset)) : 1;
        return QRect(line->mapToGlobal(QPoint(x, caret.y())), QSize(width, caret.height()));
    }
    QPlainTextEdit* view = textView();
    QTextCursor cursor(view->document());
    cursor.setPosition(offset);
    const QRect caret = view->cursorRect(cursor);
    const QFontMetrics metrics(view->font());
    const int width = offset < all.size() ? metrics.horizontalAdvance(all.at(offset)) : 1;
    return QRect(view->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height()));
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const {
    if (QLineEdit* line = lineEdit()) {
        return line->cursorPositionAt(line->mapFromGlobal(point));
    }
    QPlainTextEdit* view = textView();
    return view->cursorForPosition(view->viewport()->mapFromGlobal(point)).position();
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (!UserReach::canAct(widget())) {
        return;
    }
    if (QPlainTextEdit* view = textView()) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(std::clamp(endIndex, 0, characterCount()));
        cursor.setPosition(std::clamp(startIndex, 0, characterCount()), QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
        return;
    }
    setCursorPosition(endIndex); // a one-line field scrolls to its caret
}

QString TextFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run of plain text: no attributes of its own.
    *startOffset = 0;
    *endOffset = offset < 0 ? 0 : characterCount();
    return {};
}

void TextFieldAccessible::deleteText(int startOffset, int endOffset) {
    replace(startOffset, endOffset, QString());
}

void TextFieldAccessible::insertText(int offset, const QString& text) {
    replace(offset, offset, text);
}

void TextFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    replace(startOffset, endOffset, text);
}

void TextFieldAccessible::replace(int startOffset, int endOffset, const QString& text) {
    if (!takesText()) {
        return;
    }
    const int count = length();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = std::clamp(endOffset, startOffset, count);
    if (QLineEdit* line = lineEdit()) {
        // Typed over the characters: the field's length limit and validator apply, and the field
        // reports the change as an edit of the user's.
        line->setSelection(startOffset, endOffset - startOffset);
        line->insert(text);
        return;
    }
    QTextCursor cursor(textView()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}
