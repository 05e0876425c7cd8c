#include "TRLabel.h"

#include "outside/text/OutsideTextNormalizer.h"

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

void TRLabel::setText(const QString& text) {
    QLabel::setText(OutsideTextNormalizer::normalized(text));
}
