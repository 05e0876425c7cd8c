/*
 * Paints a scroll bar as one rounded knob, placed where the widget's style puts its slider, with
 * no groove or arrows.
 */
#include "TarvoScroller.h"

#include <QPainter>
#include <QStyleOptionSlider>

TarvoScroller::TarvoScroller(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRect TarvoScroller::knobRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void TarvoScroller::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF knob = QRectF(knobRect()).adjusted(2, 2, -2, -2);
    if (knob.isEmpty() || minimum() == maximum()) {
        return; // the slot stays transparent
    }
    // Half the shorter side rounds the ends fully: a 12 by 44 slider, inset by 2 on each side, is
    // 8 by 40 and gets radius 4.
    const qreal radius = std::min(knob.width(), knob.height()) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor());
    painter.drawRoundedRect(knob, radius, radius);
}
