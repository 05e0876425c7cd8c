#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>

class QLineEdit;

// A one-line field's text as assistive technology may read it (a password's marks, never its
// letters), kept laid out two ways and made again only when the field's text, echo or font changed:
// on the line the field draws it on (one line in the field's font, trailing spaces kept), which
// tells where each character lies at once, and as a document, whose pieces (words, sentences, the
// line) are found as the toolkit's text view finds them. Asking for every character of a long text
// so costs what the text costs, not its square.
class LineFieldLayout {
public:
    explicit LineFieldLayout(const QLineEdit* field);

    // The text as it may be read.
    const QString& readableText();
    // The readable text as a document of one unwrapped line.
    const QTextDocument* document();
    // Where the caret stands before the character at the offset, from the start of the field's line.
    qreal caretX(int offset);

private:
    // Lays the text out again when it is not the field's any more.
    void follow();

    const QLineEdit* m_field;
    // The field's text the layouts were made from. Holding it keeps its characters shared with the
    // field, so any edit of the field gives the field other characters: comparing where the two are
    // stored tells a change without reading the text.
    QString m_source;
    int m_echoMode = -1;
    QFont m_font;
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    QString m_readable;
    QTextLayout m_line;
    QTextDocument m_document;
    bool m_laidOut = false;
};
