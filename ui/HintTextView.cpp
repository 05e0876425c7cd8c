/*
 * Draws the hint over an empty document at paint time, so the hint is never part of the text, and
 * each focus change asks for the repaint that shows or hides it.
 */
#include "HintTextView.h"

#include "Color.h"
#include "FocusRing.h"

#include <QPainter>

HintTextView::HintTextView(const QString& hint, QWidget* parent)
    : TextOnlyPlainTextEdit(parent)
    , m_hint(hint) {
    setAccessibleName(hint);
    setTabChangesFocus(true);
}

bool HintTextView::showsHint() const {
    // Not the focus of its window, active or not (a window with no focus widget shows the hint too).
    return document()->isEmpty() && window()->focusWidget() != this;
}

void HintTextView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (showsHint()) {
        QPainter painter(viewport());
        QFont hintFont = font();
        hintFont.setPointSize(12);
        painter.setFont(hintFont);
        painter.setPen(Color::fromHexString(u"8e8e8e"));
        // drawText() places the baseline, so adding the ascent puts the top of the text at y = 5.
        painter.drawText(QPointF(5, 5 + QFontMetricsF(hintFont).ascent()), m_hint);
    }
    FocusRing::paintInViewport(this);
}

void HintTextView::focusInEvent(QFocusEvent* event) {
    // This schedules a paint for later, so showsHint() and the focus ring are evaluated once the
    // focus has moved.
    viewport()->update();
    QPlainTextEdit::focusInEvent(event);
}

void HintTextView::focusOutEvent(QFocusEvent* event) {
    viewport()->update();
    QPlainTextEdit::focusOutEvent(event);
}
