#pragma once

// The connection screens' decorated containers as they are drawn.
#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace ContainerLooks {

// The widget drawn over a magenta canvas, which shows wherever nothing is drawn. A widget with a
// shadow is drawn by its parent, as only the parent draws it through its effect.
inline QImage drawnOverMagenta(QWidget* widget) {
    QImage canvas(widget->size(), QImage::Format_ARGB32);
    canvas.fill(Qt::magenta);
    if (widget->graphicsEffect()) {
        widget->parentWidget()->render(&canvas, QPoint(), QRegion(widget->geometry()), QWidget::DrawChildren);
    } else {
        widget->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return canvas;
}

// The colours differ by no more than a smoothed edge makes them.
inline bool nearly(const QColor& drawn, const QColor& expected) {
    return qAbs(drawn.red() - expected.red()) <= 16 && qAbs(drawn.green() - expected.green()) <= 16 &&
           qAbs(drawn.blue() - expected.blue()) <= 16;
}

// The container's background has corners rounded to 0.2 x its height: the corner pixel is outside
// the rounding, the straight parts of the top and left edges are filled with the background.
inline void expectRoundedToAFifthOfItsHeight(QWidget* container, const QColor& fill) {
    ASSERT_TRUE(container);
    SCOPED_TRACE(container->objectName().toStdString());
    const QImage drawn = drawnOverMagenta(container);
    const QColor background = QColor::fromRgb(fill.rgb()); // as drawn: 8 bits a channel
    const int height = container->height();
    const int radius = qRound(0.2 * height);
    ASSERT_GE(radius, 5) << "too low a container to tell";
    EXPECT_NE(drawn.pixelColor(1, 1), background) << "a square corner";
    EXPECT_EQ(drawn.pixelColor(1, height / 2), background);
    EXPECT_EQ(drawn.pixelColor(radius + 1, 1), background) << "rounded by more than a fifth of the height";
}

// The raised container's shadow: light grey (white 2/3) at half opacity and blur radius 2, one
// point to the left and one point down (y grows downwards).
inline void expectLightGreyShadowLeftAndDown(QWidget* container) {
    ASSERT_TRUE(container);
    SCOPED_TRACE(container->objectName().toStdString());
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(container->graphicsEffect());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset(), QPointF(-1, 1));
    EXPECT_EQ(shadow->color(), QColor(170, 170, 170, 128));
    EXPECT_EQ(shadow->blurRadius(), 2);
}

// The widget is a pill: its ends are half circles of half its height. Along the top edge nothing is
// drawn a quarter of the height in from the left (a smaller rounding draws there), and the straight
// part begins just past half the height.
inline void expectRoundedToHalfItsHeight(QWidget* widget) {
    ASSERT_TRUE(widget);
    const QImage drawn = drawnOverMagenta(widget);
    const int radius = widget->height() / 2;
    ASSERT_GE(radius, 8) << "too low a widget to tell";
    const QColor nothing = QColor(Qt::magenta);
    EXPECT_EQ(drawn.pixelColor(radius / 2, 0), nothing) << "rounded by less than half the height";
    EXPECT_NE(drawn.pixelColor(radius + 2, 0), nothing) << "rounded by more than half the height";
    EXPECT_NE(drawn.pixelColor(0, widget->height() / 2), nothing);
}

} // namespace ContainerLooks
