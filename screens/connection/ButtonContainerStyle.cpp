#include "ButtonContainerStyle.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPalette>
#include <QWidget>

namespace {

// Keeps a container's rounded background at 0.2 x its height as layout resizes it.
class CornerRadiusFollower : public QObject {
public:
    CornerRadiusFollower(QWidget* container, const QColor& background)
        : QObject(container)
        , m_container(container)
        , m_background(background) {
        apply(container->height() > 0 ? container->height() : container->sizeHint().height());
        container->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_container && event->type() == QEvent::Resize) {
            apply(m_container->height());
        }
        return false;
    }

private:
    void apply(int height) {
        const int radius = qRound(0.2 * height);
        if (radius == m_radius) {
            return;
        }
        m_radius = radius;
        // Selected by object name, so that the container's own controls keep their look.
        m_container->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: %3px; }")
                                       .arg(m_container->objectName(), m_background.name())
                                       .arg(radius));
    }

    QWidget* m_container;
    QColor m_background;
    int m_radius = -1;
};

} // namespace

void styleButtonContainer(QWidget* container, const QColor& background, bool raised, bool rounded) {
    if (!container) {
        return;
    }
    if (rounded) {
        container->setAttribute(Qt::WA_StyledBackground);
        new CornerRadiusFollower(container, background);
    } else {
        container->setAutoFillBackground(true);
        QPalette palette = container->palette();
        palette.setColor(QPalette::Window, background);
        container->setPalette(palette);
    }
    if (raised) {
        auto* shadow = new QGraphicsDropShadowEffect(container);
        // One point left and one point down (y grows downwards here).
        shadow->setOffset(-1, 1);
        shadow->setColor(QColor(170, 170, 170, 128)); // light grey (white 2/3) at alpha 0.5
        shadow->setBlurRadius(2);
        container->setGraphicsEffect(shadow);
    }
}
