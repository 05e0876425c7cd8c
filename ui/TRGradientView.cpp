/*
 * Fills one path with a vertical gradient whose middle colour sits at half the height. The setters
 * store a value and ask for a repaint; the path and gradient are built anew from the current size
 * at each paint.
 */
#include "TRGradientView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TRGradientView::TRGradientView(QWidget* parent)
    : QWidget(parent) {}

void TRGradientView::setColorTop(const QColor& color) {
    m_top = color;
    update();
}

void TRGradientView::setColorMiddle(const QColor& color) {
    m_middle = color;
    update();
}

void TRGradientView::setColorBottom(const QColor& color) {
    m_bottom = color;
    update();
}

void TRGradientView::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    update();
}

void TRGradientView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Top corners rounded, bottom corners square.
    const qreal r = std::min({m_cornerRadius, bounds.width() / 2, bounds.height() / 2});
    // The radius is held to half the smaller side so that the two arcs cannot overlap: 30 on a
    // view 100 by 40 becomes 20. The path runs clockwise from the bottom left; the negative sweeps
    // turn each arc that way.
    QPainterPath shape;
    shape.moveTo(bounds.left(), bounds.bottom());
    shape.lineTo(bounds.left(), bounds.top() + r);
    shape.arcTo(QRectF(bounds.left(), bounds.top(), 2 * r, 2 * r), 180, -90);
    shape.lineTo(bounds.right() - r, bounds.top());
    shape.arcTo(QRectF(bounds.right() - 2 * r, bounds.top(), 2 * r, 2 * r), 90, -90);
    shape.lineTo(bounds.right(), bounds.bottom());
    shape.closeSubpath();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(0.5, m_middle);
    gradient.setColorAt(1, m_bottom);
    painter.fillPath(shape, gradient);
}
