#include "TRLabel.h"

TRLabel::TRLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

TRLabel::TRLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    // The format first: the text is never parsed as markup, not even once.
    setTextFormat(Qt::PlainText);
    setText(text);
}
