/*
 * Paints the whole button itself, without the style's frame or pressed look. The setters store a
 * value and go through applyStyle(), and paintEvent() reads the stored values, drawing the border
 * first, then the title, then the focus ring on top.
 */
#include "TRProtocolButton.h"

#include "FocusRing.h"
#include "UiAccessibility.h"

#include <QPainter>

TRProtocolButton::TRProtocolButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {
    UiAccessibility::install();
    applyStyle();
}

void TRProtocolButton::setTextColor(const QColor& color) {
    m_textColor = color;
    applyStyle();
}

void TRProtocolButton::setButtonCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    applyStyle();
}

void TRProtocolButton::setButtonBorderWidth(qreal width) {
    m_borderWidth = width;
    applyStyle();
}

void TRProtocolButton::setButtonBorderColor(const QColor& color) {
    m_borderColor = color;
    applyStyle();
}

void TRProtocolButton::applyStyle() {
    // Only schedules the paint, so several setters called in a row normally cost one repaint.
    update();
}

void TRProtocolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_borderWidth > 0) {
        // The border lies inside the bounds, as a layer border does.
        const qreal half = m_borderWidth / 2;
        // A pen is centred on its path, so a border 4 wide is drawn 2 inside the edge and covers 0
        // to 4.
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_cornerRadius,
                                m_cornerRadius);
    }
    // A disabled button keeps its colour at half the opacity: alpha 255 becomes 127.
    painter.setPen(isEnabled() ? m_textColor
                               : QColor(m_textColor.red(), m_textColor.green(), m_textColor.blue(),
                                        m_textColor.alpha() / 2));
    painter.setFont(font());
    // Moving only the left edge shifts the centre by half the indent: in a button 200 wide the
    // title centres at 105.
    painter.drawText(QRectF(rect()).adjusted(kTitleIndent, 0, 0, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, QRectF(rect()), m_cornerRadius);
    }
}
