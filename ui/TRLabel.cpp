#include "TRLabel.h"

TRLabel::TRLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

TRLabel::TRLabel(const QString& ownText, QWidget* parent)
    : QLabel(parent) {
    // The format first: the text is never parsed as markup, not even once.
    setTextFormat(Qt::PlainText);
    setText(ownText);
}

TRLabel::TRLabel(const OutsideText& text, QWidget* parent)
    : TRLabel(parent) {
    setText(text);
}

void TRLabel::setText(const QString& ownText) {
    QLabel::setText(ownText);
}

void TRLabel::setText(const OutsideText& text) {
    QLabel::setText(text.rawString());
}
