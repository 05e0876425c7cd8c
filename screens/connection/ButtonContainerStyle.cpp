#include "ButtonContainerStyle.h"

#include <QGraphicsDropShadowEffect>
#include <QPalette>
#include <QWidget>

void styleButtonContainer(QWidget* container, const QColor& background, bool raised, bool rounded) {
    if (!container) {
        return;
    }
    if (rounded) {
        // Selected by object name, so that the container's own controls keep their look.
        container->setAttribute(Qt::WA_StyledBackground);
        const int radius = qRound(0.2 * container->sizeHint().height());
        container->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: %3px; }")
                                     .arg(container->objectName(), background.name())
                                     .arg(radius));
    } else {
        container->setAutoFillBackground(true);
        QPalette palette = container->palette();
        palette.setColor(QPalette::Window, background);
        container->setPalette(palette);
    }
    if (raised) {
        auto* shadow = new QGraphicsDropShadowEffect(container);
        shadow->setOffset(-1, -1);
        shadow->setColor(QColor(192, 192, 192, 128));
        shadow->setBlurRadius(2);
        container->setGraphicsEffect(shadow);
    }
}
