/*
 * Turns the queries and edits of assistive technology into calls on a one-line field or a plain
 * text view, telling the two apart by a cast at each call. Reads of the text depend on
 * answersText, so a field not shown gives none of it away. Caret and selection changes ask
 * UserReach::canAct, while edits all end in replace, which asks takesText. Piece queries resolve
 * their offset with meant and let TextBoundaries search the readable document.
 */
#include "TextFieldAccessible.h"

#include "FieldLimits.h"
#include "SecretText.h"
#include "TextBoundaries.h"
#include "TextOnlyPlainTextEdit.h"
#include "UserReach.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>

// Only a one-line field gets a layout. For a text view m_lineLayout stays null, so each use of it
// must come after a lineEdit() check.
TextFieldAccessible::TextFieldAccessible(QLineEdit* field)
    : WithinReachAccessible(field, QAccessible::EditableText)
    , m_lineLayout(std::make_unique<LineFieldLayout>(field)) {}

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

bool TextFieldAccessible::answersText() const {
    return UserReach::isShown(widget());
}

QString TextFieldAccessible::readableText() const {
    if (!answersText()) {
        return {};
    }
    if (lineEdit()) {
        return m_lineLayout->readableText();
    }
    return textView()->toPlainText();
}

const QTextDocument* TextFieldAccessible::readableDocument() const {
    if (!answersText()) {
        // TextBoundaries reads the document in its constructor, so a null pointer will not do
        // here. An empty document counts 1 character, its closing paragraph mark, which leaves a
        // length of 0.
        static const QTextDocument nothing;
        return &nothing;
    }
    if (lineEdit()) {
        return m_lineLayout->document();
    }
    return textView()->document();
}

// Offsets other than -2 pass unchanged, so -1 reaches TextBoundaries, which refuses it with empty
// text and -1 for both ends.
int TextFieldAccessible::meant(int offset) const {
    return offset == -2 ? cursorPosition() : offset;
}

QAccessible::State TextFieldAccessible::state() const {
    QAccessible::State state = WithinReachAccessible::state();
    state.selectableText = true;
    state.readOnly = !takesText();
    state.editable = !state.readOnly;
    if (QLineEdit* line = lineEdit()) {
        // Any echo mode but Normal counts as a password, NoEcho included.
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
    // The range is the whole present text, so its room is given back: 5 characters under a limit
    // of 10 leave room for 10, not 5.
    replace(0, length(), text);
}

void* TextFieldAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) {
        // The static_cast moves the pointer to the base asked for. Returning this as a bare void
        // pointer would hand the caller the address of another base, whose functions it would then
        // call wrongly.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (t == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return WithinReachAccessible::interface_cast(t);
}

// A field has at most one selection, index 0. The end is the offset after the last selected
// character: with "ell" selected in "hello", the answer is 1 and 4.
void TextFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !answersText()) {
        return;
    }
    // No selection reads as the toolkit's line edit and text view tell it: -1 and 0.
    if (QLineEdit* line = lineEdit()) {
        *startOffset = line->hasSelectedText() ? line->selectionStart() : -1;
        *endOffset = line->hasSelectedText() ? line->selectionEnd() : -1;
        return;
    }
    const QTextCursor cursor = textView()->textCursor();
    if (cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int TextFieldAccessible::selectionCount() const {
    if (!answersText()) {
        return 0;
    }
    if (QLineEdit* line = lineEdit()) {
        return line->hasSelectedText() ? 1 : 0;
    }
    return textView()->textCursor().hasSelection() ? 1 : 0;
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset) {
    // With a single selection to hold, adding one replaces the one before.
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
    // textCursor returns a copy, so the change shows only once setTextCursor hands it back.
    QTextCursor cursor = textView()->textCursor();
    cursor.clearSelection();
    textView()->setTextCursor(cursor);
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // Read-only is not asked about here, since selecting changes no text.
    if (selectionIndex != 0 || !UserReach::canAct(widget())) {
        return;
    }
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = std::clamp(endOffset, 0, count);
    if (QLineEdit* line = lineEdit()) {
        // The line edit takes a start and a length, which may be negative: from 5 to 2 is a length
        // of -3 and leaves the caret at 2.
        line->setSelection(startOffset, endOffset - startOffset);
        return;
    }
    QTextCursor cursor = textView()->textCursor();
    // The first call sets the anchor and the second moves the caret alone, so a reversed range
    // also ends with the caret at endOffset.
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    textView()->setTextCursor(cursor);
}

int TextFieldAccessible::cursorPosition() const {
    if (!answersText()) {
        return 0;
    }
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
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    // A reversed range is not swapped but reads as empty: 5 to 2 becomes 5 to 5.
    endOffset = std::clamp(endOffset, startOffset, count);
    if (startOffset == endOffset) {
        return {};
    }
    if (lineEdit()) {
        return m_lineLayout->readableText().mid(startOffset, endOffset - startOffset);
    }
    // The characters asked for alone, not the whole text.
    QTextCursor cursor(textView()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    // The cursor gives paragraph breaks as U+2029. One character replaces one, so offsets into the
    // result still match the document.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

QString TextFieldAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    return TextBoundaries(readableDocument(), boundaryType).before(meant(offset), startOffset, endOffset);
}

QString TextFieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    return TextBoundaries(readableDocument(), boundaryType).after(meant(offset), startOffset, endOffset);
}

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    return TextBoundaries(readableDocument(), boundaryType).at(meant(offset), startOffset, endOffset);
}

// Counts the field's own text, shown or not, for the edits to clamp to. Queries get characterCount
// instead, which is 0 for a field not shown.
int TextFieldAccessible::length() const {
    if (QLineEdit* line = lineEdit()) {
        return int(line->text().size());
    }
    return textView()->document()->characterCount() - 1; // less the closing paragraph mark
}

int TextFieldAccessible::characterCount() const {
    if (!answersText()) {
        return 0;
    }
    if (lineEdit()) {
        return int(m_lineLayout->readableText().size());
    }
    return length();
}

QRect TextFieldAccessible::characterRect(int offset) const {
    // With five characters, offsets 0 to 4 pass; the end holds no character. A field not shown
    // counts 0, so every offset is refused.
    if (offset < 0 || offset >= characterCount()) {
        return {};
    }
    if (QLineEdit* line = lineEdit()) {
        // As the toolkit's line edit places it: from the start of the field's line, below the text
        // margin, as wide as the character and as high as the font.
        const QFontMetrics metrics(line->font());
        const QChar character = m_lineLayout->readableText().at(offset);
        const QRect rect(int(m_lineLayout->caretX(offset)), line->textMargins().top(),
                         metrics.horizontalAdvance(QString(character)), metrics.height());
        return rect.translated(line->mapToGlobal(QPoint(0, 0)));
    }
    // Across, as wide and as high as the toolkit's text view places it (in its line of the block's
    // layout, in the view's font); down, on the line where the view draws it. (The toolkit's view puts
    // every paragraph's lines where the first paragraph's are, and takes its scrolling by lines for
    // pixels.)
    QPlainTextEdit* view = textView();
    const QTextBlock block = view->document()->findBlock(offset);
    const QTextLayout* layout = block.layout();
    // The layout counts from its block's start: in "ab\ncd", offset 4 lies in the block at 3,
    // which makes it 1.
    const int inBlock = offset - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid()) {
        return {};
    }
    const QFontMetrics metrics(view->font());
    const QChar character = view->document()->characterAt(offset);
    const int height = metrics.height();
    // A separate cursor, so that measuring leaves the user's caret and selection alone.
    QTextCursor at(view->document());
    at.setPosition(offset);
    // The top is set so that the rectangle ends one font descent below the line's baseline. With a
    // line ascent of 14, a font descent of 3 and a height of 15, it starts 14 + 3 - 15 = 2 below
    // the line's top.
    const QRect rect(int(layout->position().x() + line.cursorToX(inBlock)),
                     view->cursorRect(at).top() + int(line.ascent() + metrics.descent() - height),
                     metrics.horizontalAdvance(character == QChar::ParagraphSeparator ? QStringLiteral("\n")
                                                                                      : QString(character)),
                     height);
    return rect.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const {
    if (!answersText()) {
        return -1;
    }
    if (QLineEdit* line = lineEdit()) {
        return line->cursorPositionAt(line->mapFromGlobal(point));
    }
    QPlainTextEdit* view = textView();
    // cursorForPosition expects viewport coordinates, so the viewport, not the view, maps the
    // screen point.
    return view->cursorForPosition(view->viewport()->mapFromGlobal(point)).position();
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (!UserReach::canAct(widget())) {
        return;
    }
    if (QPlainTextEdit* view = textView()) {
        QTextCursor cursor = view->textCursor();
        // The end becomes the anchor and the start the caret, so ensureCursorVisible brings the
        // start into view. The substring is left selected: for 10 to 20 the anchor is 20 and the
        // caret 10.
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
    // An empty range, so nothing is removed.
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
    // Room is what the range frees plus what is still unused: 8 characters under a limit of 10,
    // with 2 to 5 replaced, give 3 + (10 - 8) = 5. The brackets matter where maxLength is the
    // largest int: adding to it before taking off the count would overflow.
    const int room = endOffset - startOffset + (maxLength() - count);
    if (QLineEdit* line = lineEdit()) {
        // Typed over the characters: the field's validator applies, and the field reports the change
        // as an edit of the user's.
        line->setSelection(startOffset, endOffset - startOffset);
        // insert types over the selection, so the empty text from deleteText just removes the
        // range. For an empty range the selection call only placed the caret.
        line->insert(FieldLimits::fitting(text, room));
        return;
    }
    // Works through a cursor of its own, not the view's, so the user's selection is not replaced
    // by the range being edited.
    QTextCursor cursor(textView()->document());
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    cursor.insertText(FieldLimits::fitting(text, room));
}

int TextFieldAccessible::maxLength() const {
    if (QLineEdit* line = lineEdit()) {
        return line->maxLength();
    }
    // A plain text view of another class has no limit to ask for, so the largest int stands for
    // none.
    const auto* limited = qobject_cast<const TextOnlyPlainTextEdit*>(textView());
    return limited ? limited->maxLength() : std::numeric_limits<int>::max();
}
