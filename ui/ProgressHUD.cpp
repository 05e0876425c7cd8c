/*
 * Lays a spinning box over a view and redraws it from shared state: m_spin advances m_angle,
 * m_fade moves m_opacity, and paintEvent() reads both. show() and hide() each go through fadeTo(),
 * and m_hiding tells the end of a fade which way it went. A fade-out ends in finishHiding(), which
 * stops the spinner, hides the widget and reports it.
 */
#include "ProgressHUD.h"

#include "KeyboardCover.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBoxSize = 90;
constexpr int kFadeMs = 300;

} // namespace

ProgressHUD::ProgressHUD(QWidget* view)
    : QWidget(view) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Progress"));
    // Hidden explicitly, so that showing the view does not show the overlay with it.
    QWidget::hide();
    m_keyboardCover = KeyboardCover::install(this);
    if (view) {
        setGeometry(view->rect());
        view->installEventFilter(this);
    }
    m_spin.setInterval(50);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make one turn in 600 ms; 330 goes on to 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    m_fade.setDuration(kFadeMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_hiding) {
            finishHiding();
        }
    });
}

void ProgressHUD::setDimBackground(bool dim) {
    m_dimBackground = dim;
    update();
}

void ProgressHUD::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ProgressHUD::show(bool animated) {
    // Cleared first: a fade-out under way is turned round by fadeTo(), and the end of the new fade
    // must not hide the overlay.
    m_hiding = false;
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    raise();
    QWidget::show();
    m_keyboardCover->cover(); // also when it comes back while fading out
    m_spin.start();
    fadeTo(1.0, animated);
}

void ProgressHUD::hide(bool animated) {
    // While a fade-out runs, a further call changes nothing, even one without animation.
    if (isHidden() || m_hiding) {
        return;
    }
    m_hiding = true;
    m_keyboardCover->release();
    fadeTo(0.0, animated);
    // No animation ran, so no finished signal will come to do this.
    if (!animated) {
        finishHiding();
    }
}

void ProgressHUD::fadeTo(qreal opacity, bool animated) {
    m_fade.stop();
    if (!animated) {
        m_opacity = opacity;
        update();
        return;
    }
    // From the present opacity, not from an end: a fade-in cut off at 0.4 fades out from 0.4,
    // without a jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(opacity);
    m_fade.start();
}

void ProgressHUD::finishHiding() {
    m_hiding = false;
    m_spin.stop();
    QWidget::hide();
    emit wasHidden();
    if (m_removeOnHide) {
        // Deferred, because this can run inside a signal of m_fade, which is a member and would go
        // with the overlay.
        deleteLater();
    }
}

bool ProgressHUD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    if (m_dimBackground) {
        painter.fillRect(rect(), QColor(0, 0, 0, 80));
    }
    const QRectF box((width() - kBoxSize) / 2.0, (height() - kBoxSize) / 2.0, kBoxSize, kBoxSize);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 10, 10);
    painter.fillPath(rounded, m_color);

    // Twelve spokes, the brightest at the current angle.
    painter.translate(box.center());
    for (int spoke = 0; spoke < 12; ++spoke) {
        // Steps from the current angle, kept from going negative by the 360. At m_angle 60, spoke
        // 2 has age 0 (opaque), spoke 3 age 1, and spoke 1 age 11, with alpha about 0.15.
        const int age = (spoke * 30 - m_angle + 360) % 360 / 30;
        QColor colour(Qt::white);
        colour.setAlphaF(1.0 - age / 13.0);
        painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(spoke * 30);
        painter.drawLine(QPointF(0, -14), QPointF(0, -26));
        painter.restore();
    }
}
