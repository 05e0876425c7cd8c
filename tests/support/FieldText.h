#pragma once

// The text of a field of either kind the program builds its fields on, a one-line field (the
// password included) or a plain text edit, and of the rich text view that shows outside markup.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace FieldText {

// The field's own text (a password's characters included).
inline QString of(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        return line->text();
    }
    if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        return rich->toPlainText();
    }
    return qobject_cast<QPlainTextEdit*>(field)->toPlainText();
}

// Sets the field's text, with the caret after it, as after typing it.
inline void set(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
        return;
    }
    auto* view = qobject_cast<QPlainTextEdit*>(field);
    view->setPlainText(text);
    view->moveCursor(QTextCursor::End);
}

} // namespace FieldText
