#pragma once

// The connection screens' decorated containers as they are drawn.
#include <QColor>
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

} // namespace ContainerLooks
