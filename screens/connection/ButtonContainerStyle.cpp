#include "ButtonContainerStyle.h"

#include <QGraphicsDropShadowEffect>
#include <QPalette>
#include <QWidget>

void styleButtonContainer(QWidget* container, const QColor& background, bool raised) {
    if (!container) {
        return;
    }
    container->setAutoFillBackground(true);
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, background);
    container->setPalette(palette);
    if (raised) {
        auto* shadow = new QGraphicsDropShadowEffect(container);
        shadow->setOffset(-1, -1);
        shadow->setColor(QColor(192, 192, 192, 128));
        shadow->setBlurRadius(2);
        container->setGraphicsEffect(shadow);
    }
}
