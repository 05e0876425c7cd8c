#include "LineFieldLayout.h"

#include "SecretText.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextOption>

LineFieldLayout::LineFieldLayout(const QLineEdit* field)
    : m_field(field) {}

const QString& LineFieldLayout::readableText() {
    follow();
    return m_readable;
}

const QTextDocument* LineFieldLayout::document() {
    follow();
    return &m_document;
}

qreal LineFieldLayout::caretX(int offset) {
    follow();
    return m_line.lineAt(0).cursorToX(offset);
}

void LineFieldLayout::follow() {
    const QString source = m_field->text();
    const bool same = m_laidOut && source.size() == m_source.size() &&
                      (source.isEmpty() || source.constData() == m_source.constData()) &&
                      m_echoMode == m_field->echoMode() && m_font == m_field->font() &&
                      m_direction == m_field->layoutDirection();
    if (same) {
        return;
    }
    m_laidOut = true;
    m_source = source;
    m_echoMode = m_field->echoMode();
    m_font = m_field->font();
    m_direction = m_field->layoutDirection();
    const bool secret = SecretText::isSecret(m_field);
    m_readable = secret ? SecretText::marks(m_field, source.size()) : source;

    // As the field lays out what it shows: the marks of a password, any line break as a space.
    m_line.setText(secret ? m_readable : m_field->displayText());
    m_line.setFont(m_font);
    QTextOption option = m_line.textOption();
    option.setTextDirection(m_direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_line.setTextOption(option);
    m_line.beginLayout();
    m_line.createLine();
    m_line.endLayout();

    // The field's own text, never markup: put in as characters, each line break a paragraph's end.
    m_document.clear();
    m_document.setDefaultFont(m_font);
    QTextCursor(&m_document).insertText(m_readable);
}
