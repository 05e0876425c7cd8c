/*
 * Draws a widget by way of a pixmap, so that its last picture can be slid out as the new one
 * slides in. Every draw() keeps the current picture in m_lastShown; start() copies that to
 * m_before and runs the animation, whose values move m_progress and ask for a redraw. A widget not
 * yet drawn through the effect has nothing to push out.
 */
#include "PushTransitionEffect.h"

#include <QPainter>

PushTransitionEffect::PushTransitionEffect(QObject* parent)
    : QGraphicsEffect(parent)
    , m_animation(this) {
    m_animation.setObjectName(QStringLiteral("pushTransition"));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1;
        m_before = QPixmap();
        update();
        // Emptied before the call, so that a completion may start the next transition and store a
        // new one here.
        Completion completion = std::exchange(m_completion, nullptr);
        if (completion) {
            completion(true);
        }
    });
}

void PushTransitionEffect::start(const QString& key, From from, double seconds, Completion completion) {
    if (isRunning()) {
        // Stopping midway emits no finished signal, so the old completion is answered here.
        m_animation.stop();
        Completion replaced = std::exchange(m_completion, nullptr);
        if (replaced) {
            replaced(false);
        }
    }
    m_key = key;
    m_from = from;
    m_before = m_lastShown;
    m_completion = std::move(completion);
    m_progress = 0;
    // 0.5 seconds gives 500 ms; zero or less gives 1 ms.
    m_animation.setDuration(std::max(1, int(seconds * 1000)));
    m_animation.start();
    update();
}

void PushTransitionEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap now = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    m_lastShown = now; // pushed out by the next transition, also one that starts while this runs
    if (!isRunning()) {
        painter->drawPixmap(offset, now);
        return;
    }
    // Device pixels to logical ones: 400 by 200 at ratio 2 is 200 by 100.
    const QSizeF size = QSizeF(now.size()) / now.devicePixelRatio();
    const qreal t = m_progress;
    QPointF oldAt, newAt;
    // The two pictures stay edge to edge. At t 0.25 and height 100, the old one is at -25 and the
    // new one at 75; from the left at width 200, they are at 50 and -150.
    if (m_from == From::Bottom) {
        oldAt = QPointF(0, -t * size.height());
        newAt = QPointF(0, (1 - t) * size.height());
    } else {
        oldAt = QPointF(t * size.width(), 0);
        newAt = QPointF(-(1 - t) * size.width(), 0);
    }
    painter->save();
    painter->setClipRect(QRectF(offset, size));
    if (!m_before.isNull()) {
        painter->drawPixmap(QPointF(offset) + oldAt, m_before);
    }
    painter->drawPixmap(QPointF(offset) + newAt, now);
    painter->restore();
}
