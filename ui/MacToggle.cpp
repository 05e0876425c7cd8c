/*
 * Keeps the switch's logical state apart from what is drawn. Input handlers and setIsOn change
 * m_isOn at once, while the knob and the track border follow in animation handlers that
 * interpolate from the values on screen. The switch animation calls report when it finishes. Both
 * animations write the knob's geometry, so they must not run together: animateToggle stops the
 * press animation, and mousePressEvent starts none while the switch animates. paintEvent only
 * reads the result.
 */
#include "MacToggle.h"

#include "FocusRing.h"
#include "KeyboardActivation.h"
#include "ToggleActionDelegate.h"
#include "UiAccessibility.h"

#include <QAccessible>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Linear per channel, alpha included: t = 0 gives from, t = 1 gives to. The InOutQuad curve does
// not overshoot, so the channels stay within the 0 to 1 that fromRgbF takes.
QColor blend(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// A press made on a touch screen (the toolkit turns the touch into mouse events for this switch).
bool fromTouch(const QMouseEvent* event) {
    const QInputDevice* device = event->device();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

MacToggle::MacToggle(QWidget* parent)
    : QWidget(parent)
    , m_switchAnimation(this)
    , m_pressAnimation(this) {
    UiAccessibility::install();
    m_switchAnimation.setObjectName(QStringLiteral("switchAnimation"));
    m_pressAnimation.setObjectName(QStringLiteral("pressAnimation"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    m_switchAnimation.setDuration(kAnimationMs);
    m_switchAnimation.setStartValue(0.0);
    m_switchAnimation.setEndValue(1.0);
    m_switchAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    m_pressAnimation.setDuration(kAnimationMs);
    m_pressAnimation.setStartValue(0.0);
    m_pressAnimation.setEndValue(1.0);
    // m_trackBorderColor has no initial value of its own; this call gives it one before the first
    // paint.
    updateLayout(true);
}

QSize MacToggle::sizeHint() const {
    return QSize(int(kTrackWidth), int(m_height));
}

qreal MacToggle::radius() const {
    return m_radius.value_or(knobSide() / 2);
}

// Left edge of the resting knob within the track. With the defaults it is 2 when off and 2 + 35 -
// 22 = 15 when on, where the 18 wide knob ends at 33, again 2 short of the track's end.
qreal MacToggle::knobPosition(bool on) const {
    return on ? m_outlineWidth + kTrackWidth - m_height : m_outlineWidth;
}

bool MacToggle::isAnimating() const {
    return m_switchAnimation.state() == QAbstractAnimation::Running;
}

QRectF MacToggle::trackRect() const {
    return QRectF(0, (QWidget::height() - m_height) / 2, kTrackWidth, m_height);
}

QRectF MacToggle::knobRect() const {
    const qreal side = knobSide();
    return QRectF(trackRect().left() + m_knobLeft, QWidget::height() / 2.0 - side / 2, m_knobWidth, side);
}

void MacToggle::setIsOn(bool on) {
    // The receiver of a report that sets the state it is told about: stored, no second round.
    if (m_reporting && on == m_isOn) {
        return;
    }
    m_isOn = on;
    // This marks which flag changed, not its new value. Assistive technology is told at once,
    // while callback and delegate wait for the animation's end.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    animateToggle();
}

void MacToggle::toggle() {
    setIsOn(!m_isOn);
}

void MacToggle::setRadius(const std::optional<qreal>& radius) {
    m_radius = radius;
    updateLayout(false);
}

void MacToggle::setHasToggleBorder(bool border) {
    m_hasToggleBorder = border;
    update();
}

void MacToggle::setToggleBorderWidth(qreal width) {
    m_toggleBorderWidth = width;
    update();
}

void MacToggle::setOutlineWidth(qreal width) {
    m_outlineWidth = width;
    m_trackBorderWidth = width;
    updateLayout(true);
}

void MacToggle::setOutlineColor(const QColor& color) {
    m_outlineColor = color;
    m_trackBorderColor = color;
    update();
}

void MacToggle::setFillColor(const QColor& color) {
    m_fillColor = color;
    if (m_isOn) {
        m_trackBorderColor = color;
    }
    update();
}

void MacToggle::setToggleColor(const QColor& color) {
    m_toggleColor = color;
    update();
}

void MacToggle::setBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

// Jumps to the resting look of the current state without animating. When on, the border is half
// the height, 11 of 22, so it covers the whole track.
void MacToggle::updateLayout(bool resizeKnob) {
    if (resizeKnob) {
        m_knobLeft = knobPosition(m_isOn);
        m_knobWidth = knobSide();
    }
    m_trackBorderWidth = m_isOn ? m_height / 2 : m_outlineWidth;
    m_trackBorderColor = m_isOn ? m_fillColor : m_outlineColor;
    update();
}

void MacToggle::animateToggle() {
    m_pressAnimation.stop();
    m_switchAnimation.stop(); // a change during the animation: one animation, one report, at its end
    // Otherwise the previous run's handlers would stay connected: the old one would still write
    // its own stale targets, and finished would call report twice.
    m_switchAnimation.disconnect(this, nullptr);
    connect(&m_switchAnimation, &QVariantAnimation::finished, this, &MacToggle::report);
    // Starts from what is drawn now, so a flip halfway does not jump: a knob caught at 8.5 on its
    // way to 15 goes back from 8.5 to 2.
    const qreal fromLeft = m_knobLeft, toLeft = knobPosition(m_isOn);
    const qreal fromWidth = m_knobWidth, toWidth = knobSide();
    const qreal fromBorder = m_trackBorderWidth, toBorder = m_isOn ? m_height / 2 : m_outlineWidth;
    const QColor fromColor = m_trackBorderColor, toColor = m_isOn ? m_fillColor : m_outlineColor;
    connect(&m_switchAnimation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const qreal t = value.toReal();
        m_knobLeft = fromLeft + (toLeft - fromLeft) * t;
        m_knobWidth = fromWidth + (toWidth - fromWidth) * t;
        m_trackBorderWidth = fromBorder + (toBorder - fromBorder) * t;
        m_trackBorderColor = blend(fromColor, toColor, t);
        update();
    });
    m_switchAnimation.start();
}

void MacToggle::report() {
    m_reporting = true;
    // Read once, so the delegate hears the same value as callback even when callback sets the
    // other state, which starts a new animation with its own report.
    const bool on = m_isOn;
    if (callback) {
        callback(on);
    }
    if (auto* delegate = dynamic_cast<ToggleActionDelegate*>(m_delegate.data())) {
        delegate->toggleDidChange(on);
    }
    m_reporting = false;
}

void MacToggle::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (isAnimating()) {
        if (fromTouch(event)) {
            return; // touches wait for the switch animation to end
        }
        m_pressed = true; // the release flips it again; the running animation carries the knob
        return;
    }
    m_pressed = true;
    // The knob widens by a quarter of its size: to the left when on, to the right when off.
    const qreal grow = knobSide() * 0.25;
    // With the defaults grow is 4.5 and the width goes from 18 to 22.5. When on, the left edge
    // moves from 15 to 10.5 and the right edge stays at 33; when off, the left edge stays at 2.
    const qreal fromLeft = m_knobLeft, toLeft = m_isOn ? knobPosition(true) - grow : m_knobLeft;
    const qreal fromWidth = m_knobWidth, toWidth = knobSide() + grow;
    m_pressAnimation.stop();
    m_pressAnimation.disconnect(this, nullptr);
    connect(&m_pressAnimation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const qreal t = value.toReal();
        m_knobLeft = fromLeft + (toLeft - fromLeft) * t;
        m_knobWidth = fromWidth + (toWidth - fromWidth) * t;
        update();
    });
    m_pressAnimation.start();
}

void MacToggle::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // m_pressed is also false when the press was a touch dropped during the animation, so its
    // release flips nothing.
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    toggle(); // wherever the pointer is
}

void MacToggle::keyPressEvent(QKeyEvent* event) {
    if (KeyboardActivation::activates(event) && !event->isAutoRepeat()) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MacToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const qreal trackRadius = m_radius.value_or(m_height / 2);
    QPainterPath outer;
    outer.addRoundedRect(track, trackRadius, trackRadius);
    painter.fillPath(outer, m_backColor);
    // The border lies inside the track; at half the height it fills it.
    const qreal border = std::min(m_trackBorderWidth, m_height / 2);
    QPainterPath inner;
    const qreal innerRadius = std::max<qreal>(0, trackRadius - border);
    // Off, the border of 2 leaves a hole of 31 by 18 with radius 9. On, the border of 11 leaves 13
    // by 0, so nothing is cut out.
    inner.addRoundedRect(track.adjusted(border, border, -border, -border), innerRadius, innerRadius);
    painter.fillPath(outer.subtracted(inner), m_trackBorderColor);

    const QRectF knob = knobRect();
    // A stored radius is the track's, and the knob takes it less the outline: 6 gives the knob 4.
    // With none stored they are 11 and 9.
    const qreal knobRadius = m_radius ? std::max<qreal>(0, *m_radius - m_outlineWidth) : knobSide() / 2;
    // The shadow: black at 0.4, 2 points below, softened by a wider, fainter ring.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRoundedRect(knob.translated(0, 2).adjusted(-1, -1, 1, 1), knobRadius + 1, knobRadius + 1);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawRoundedRect(knob.translated(0, 2), knobRadius, knobRadius);
    painter.setBrush(m_toggleColor);
    painter.drawRoundedRect(knob, knobRadius, knobRadius);
    if (knobBorderWidth() > 0) {
        // A pen straddles its path, so the path moves in by half the width, 1 for a border of 2,
        // to keep the border within the knob.
        const qreal half = knobBorderWidth() / 2;
        painter.setPen(QPen(Qt::white, knobBorderWidth()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(knob.adjusted(half, half, -half, -half),
                                std::max<qreal>(0, knobRadius - half), std::max<qreal>(0, knobRadius - half));
    }
    if (FocusRing::isShown(this)) {
        // Along the track's edge, outside the knob (which keeps outlineWidth from it).
        FocusRing::paint(painter, track, trackRadius);
    }
}
