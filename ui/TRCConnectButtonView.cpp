/*
 * Hosts one looping animation view and turns mouse and key input into clicked(). The three play
 * methods all go through play(), which swaps the old view for a new one. Whether anything is
 * connected to clicked() decides if the widget takes the keyboard focus, and this is worked out
 * again at each connect and disconnect. The animation view has no parent until the first play, so
 * until then this class must delete it itself.
 */
#include "TRCConnectButtonView.h"

#include "FocusRing.h"
#include "KeyboardActivation.h"
#include "UiAccessibility.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {

LottieAnimationView::Completion doNothing() {
    return [](bool) {};
}

} // namespace

TRCConnectButtonView::TRCConnectButtonView(QWidget* parent, AnimationCache& cache, Clock& clock)
    : QWidget(parent)
    , m_cache(cache)
    , m_clock(clock)
    , m_animView(new LottieAnimationView(nullptr, clock)) {
    UiAccessibility::install();
    followPressable();
}

// Asks the live connections instead of keeping a count, so there is no state that could drift from
// them.
bool TRCConnectButtonView::isPressable() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TRCConnectButtonView::clicked));
}

void TRCConnectButtonView::connectNotify(const QMetaMethod& signal) {
    QWidget::connectNotify(signal);
    followPressable();
}

void TRCConnectButtonView::disconnectNotify(const QMetaMethod& signal) {
    QWidget::disconnectNotify(signal);
    // Told while the connections are still locked (a disconnect by its handle): asked afterwards.
    QMetaObject::invokeMethod(this, &TRCConnectButtonView::followPressable, Qt::QueuedConnection);
}

void TRCConnectButtonView::followPressable() {
    setFocusPolicy(isPressable() ? Qt::TabFocus : Qt::NoFocus);
}

TRCConnectButtonView::~TRCConnectButtonView() {
    // A view that was played is a child and goes with QWidget's own clean-up; only one without a
    // parent would leak. The QPointer is null if the view is already gone.
    if (m_animView && !m_animView->parent()) {
        delete m_animView; // the empty view of a host that never played
    }
}

void TRCConnectButtonView::playAnimation(const QString& name) {
    play(name, {}, kIdleFrameRate);
}

void TRCConnectButtonView::playConnectingAnimation(const QString& name) {
    play(name, doNothing(), 0);
}

void TRCConnectButtonView::playConnectedAnimation(const QString& name) {
    play(name, doNothing(), 0);
}

void TRCConnectButtonView::play(const QString& name, LottieAnimationView::Completion completion,
                                double frameRateLimit) {
    auto* view = new LottieAnimationView(name, m_cache, nullptr, m_clock);
    // Every direct child goes, not only the last animation, so a widget placed in this one does
    // not survive a play. Deleting the old view clears m_animView through its QPointer, which
    // leaves the next check to the parentless first view.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    if (m_animView && !m_animView->parent()) {
        delete m_animView; // the empty view of a host that never played
    }
    m_animView = view;
    view->setContentMode(LottieAnimationView::ContentMode::ScaleToFill);
    view->setLoopMode(LottieAnimationView::LoopMode::Loop);
    view->setFrameRateLimit(frameRateLimit);
    view->setParent(this);
    // The full area is taken only here; later resizes change the width and keep this height.
    view->setGeometry(rect());
    view->show();
    view->play(std::move(completion));
}

void TRCConnectButtonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The animation follows the width only, as it was placed.
    if (m_animView && m_animView->parent() == this) {
        m_animView->resize(width(), m_animView->height());
    }
}

void TRCConnectButtonView::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TRCConnectButtonView::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button pressed and released inside the area; dragging out before the
    // release cancels it.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void TRCConnectButtonView::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out so that a held key clicks once. Keys not used here go to the base
    // class, which lets the parent have them.
    if (KeyboardActivation::activates(event) && !event->isAutoRepeat() && isPressable()) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRCConnectButtonView::paintEvent(QPaintEvent*) {
    if (!FocusRing::isShown(this)) {
        return;
    }
    // The largest circle the area holds; the animation, drawn over it, leaves its edge free.
    const qreal side = qMin(width(), height());
    // An area of 200 by 120 gives a circle 120 across, its left edge at x = 40.
    QRectF circle(0, 0, side, side);
    circle.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    FocusRing::paint(painter, circle, side / 2);
}
