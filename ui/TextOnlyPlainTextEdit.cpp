#include "TextOnlyPlainTextEdit.h"

#include "FieldLimits.h"
#include "PastedText.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

TextOnlyPlainTextEdit::TextOnlyPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_addedAt = position;
        m_added = added;
    });
}

void TextOnlyPlainTextEdit::setMaxLength(int characters) {
    m_maxLength = std::max(0, characters);
}

QString TextOnlyPlainTextEdit::fitted(const QString& text) const {
    const int held = document()->characterCount() - 1; // less the closing paragraph mark
    const QTextCursor cursor = textCursor();
    return FieldLimits::fitting(text,
                                m_maxLength - (held - (cursor.selectionEnd() - cursor.selectionStart())));
}

bool TextOnlyPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return PastedText::of(source).has_value();
}

void TextOnlyPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    const std::optional<QString> text = PastedText::of(source);
    if (!text) {
        return;
    }
    // The toolkit's insertion (one step to undo, the caret after it) of the plain text alone.
    QMimeData plain;
    plain.setText(fitted(*text));
    QPlainTextEdit::insertFromMimeData(&plain);
}

void TextOnlyPlainTextEdit::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
    cutPastTheLimit();
}

void TextOnlyPlainTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    QPlainTextEdit::inputMethodEvent(event);
    cutPastTheLimit();
}

void TextOnlyPlainTextEdit::cutPastTheLimit() {
    const int held = document()->characterCount() - 1;
    const int excess = held - m_maxLength;
    if (excess <= 0) {
        return;
    }
    // The end of what was added goes, as part of the same step to undo; what the field held before
    // stays.
    const int addedEnd = std::min(m_addedAt + m_added, held);
    int start = std::max(m_addedAt, addedEnd - excess);
    if (start > m_addedAt && document()->characterAt(start).isLowSurrogate()) {
        --start; // the whole character, never half of a surrogate pair
    }
    QTextCursor cut(document());
    cut.joinPreviousEditBlock();
    cut.setPosition(start);
    cut.setPosition(addedEnd, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
}
