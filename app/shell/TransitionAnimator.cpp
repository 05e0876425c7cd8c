#include "TransitionAnimator.h"

#include "PlatformViewController.h"
#include "TransitionAnimatorNotifiable.h"
#include "ui/KeyboardCover.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {

// The opacity effect of a fading view, made on first use.
QGraphicsOpacityEffect* opacityOf(QWidget* view) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    return effect;
}

// Fully opaque again: the effect goes, so the view draws directly.
void dropOpacity(QWidget* view) {
    if (view && qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())) {
        view->setGraphicsEffect(nullptr);
    }
}

// Keeps the presented view's margins to its container when the container is resized (flexible
// width and height).
class FlexibleSize : public QObject {
public:
    FlexibleSize(QWidget* view, QWidget* container)
        : QObject(view)
        , m_view(view)
        , m_last(container->size()) {
        setObjectName(QStringLiteral("flexibleSize"));
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == m_view->parentWidget()) {
            const QSize now = static_cast<QWidget*>(watched)->size();
            const QSize delta = now - m_last;
            m_last = now;
            m_view->resize(m_view->size() + delta);
        }
        return false;
    }

private:
    QWidget* m_view;
    QSize m_last;
};

void notify(PlatformViewController* presented, TransitionType type) {
    if (auto* notifiable = dynamic_cast<TransitionAnimatorNotifiable*>(presented)) {
        notifiable->transitionDidComplete(type);
    }
}

// The frames of the presentation in Qt coordinates of the presenting view.
QRect qtFrame(const QRectF& yUp, qreal containerHeight) {
    return TransitionFrames::flipped(yUp, containerHeight).toRect();
}

// A view's frame in y-up coordinates of its parent (or of itself when it has none).
QRectF yUpFrame(QWidget* view) {
    const qreal parentHeight = view->parentWidget() ? view->parentWidget()->height() : view->height();
    return TransitionFrames::flipped(QRectF(view->geometry()), parentHeight);
}

} // namespace

TransitionAnimator::TransitionAnimator(double durationSeconds, unsigned transitionOptions, QObject* parent)
    : QObject(parent)
    , duration(durationSeconds)
    , transition(transitionOptions)
    , backgroundColor(QApplication::palette().color(QPalette::Window)) {}

TransitionAnimator::~TransitionAnimator() {
    delete m_group.data();
}

QParallelAnimationGroup* TransitionAnimator::runningAnimation() const {
    return m_group;
}

void TransitionAnimator::runGroup(QWidget* moving, const QRect& to, qreal movingOpacity, QEasingCurve curve,
                                  std::function<void()> done) {
    if (m_group) {
        m_group->stop();
        m_group->deleteLater();
    }
    // It goes by itself once finished, or with the view it moves when that goes first (the
    // finished handler below keeps this animator alive, so a group left running would otherwise
    // keep both for ever).
    auto* group = new QParallelAnimationGroup(moving);
    m_group = group;
    const int ms = std::max(1, int(duration * 1000));
    auto* move = new QPropertyAnimation(moving, "geometry", group);
    move->setDuration(ms);
    move->setEndValue(to);
    move->setEasingCurve(curve);
    group->addAnimation(move);
    if (transition & TransitionOptions::Crossfade) {
        auto* fade = new QPropertyAnimation(opacityOf(moving), "opacity", group);
        fade->setDuration(ms);
        fade->setEndValue(movingOpacity);
        fade->setEasingCurve(curve);
        group->addAnimation(fade);
        if (fromView) {
            auto* under = new QPropertyAnimation(opacityOf(fromView), "opacity", group);
            under->setDuration(ms);
            under->setEndValue(1 - movingOpacity);
            under->setEasingCurve(curve);
            group->addAnimation(under);
        }
    }
    // Alive until the animation has finished, even when its owner has let go of it.
    std::shared_ptr<PresentationAnimator> keepAlive = weak_from_this().lock();
    connect(group, &QAbstractAnimation::finished, this, [this, group, keepAlive, done = std::move(done)] {
        if (m_group == group) {
            m_group = nullptr;
        }
        group->deleteLater();
        done();
    });
    group->start();
}

void TransitionAnimator::animatePresentation(PlatformViewController* presented,
                                             PlatformViewController* presenting) {
    if (!presented || !presenting) {
        return;
    }
    QWidget* S = presenting->view();
    QWidget* P = presented->view();
    const QRectF F = yUpFrame(S);
    const QRectF T = yUpFrame(P);
    const QRectF hidden = TransitionFrames::hiddenFrame(F, T, transition, keepOriginalSize);
    const QRectF shown = TransitionFrames::shownFrame(F, T, transition, keepOriginalSize, origin);

    if (transition & TransitionOptions::Crossfade) {
        opacityOf(P)->setOpacity(0);
    }
    if (!P->autoFillBackground()) {
        QPalette background = P->palette();
        background.setColor(QPalette::Window, backgroundColor);
        P->setPalette(background);
        P->setAutoFillBackground(true);
    }
    QWidget* host = S;
    if (removeFromView) {
        fromView = S;
        auto* container = new QWidget();
        presenting->setView(container); // takes S's place, with its frame
        S->setParent(container);
        S->setGeometry(container->rect());
        S->show();
        host = container;
    }
    P->setParent(host);
    P->setGeometry(qtFrame(hidden, F.height()));
    new FlexibleSize(P, host);
    if (!P->findChild<KeyboardCover*>(QString(), Qt::FindDirectChildrenOnly)) {
        // What the presented view slides over (and lies over, when it stays) is out of the keyboard's
        // reach as of the pointer's, until it has slid away.
        KeyboardCover::install(P);
    }
    P->raise();
    P->show();

    const QPointer<PlatformViewController> presentedAlive(presented);
    runGroup(P, qtFrame(shown, F.height()), 1.0, QEasingCurve::OutCubic, [this, presentedAlive] {
        if (presentedAlive) {
            dropOpacity(presentedAlive->view());
        }
        if (removeFromView && fromView) {
            fromView->hide(); // out of sight until the dismissal brings it back
            dropOpacity(fromView);
        }
        if (presentedAlive) {
            notify(presentedAlive, TransitionType::present);
        }
    });
}

void TransitionAnimator::animateDismissal(PlatformViewController* presented,
                                          PlatformViewController* presenting) {
    if (!presented || !presenting || !presented->isViewLoaded()) {
        return;
    }
    QWidget* P = presented->view();
    QWidget* S = presenting->view();
    const qreal height = S->height();
    const QRectF F = TransitionFrames::flipped(QRectF(S->geometry()),
                                               S->parentWidget() ? S->parentWidget()->height() : height);
    const QRectF T = yUpFrame(P);
    const QRectF hidden = TransitionFrames::hiddenFrame(F, T, transition, keepOriginalSize);
    const bool lifted = removeFromView && fromView;
    if (lifted) {
        fromView->setParent(S);
        fromView->setGeometry(S->rect());
        if (transition & TransitionOptions::Crossfade) {
            opacityOf(fromView)->setOpacity(0);
        }
        fromView->show();
        P->raise();
    }
    if (transition & TransitionOptions::Crossfade) {
        opacityOf(P)->setOpacity(1);
    }
    const QPointer<PlatformViewController> presentedAlive(presented);
    const QPointer<PlatformViewController> presentingAlive(presenting);
    runGroup(P, qtFrame(hidden, F.height()), 0.0, QEasingCurve::InCubic,
             [this, presentedAlive, presentingAlive, lifted] {
                 if (presentedAlive && presentedAlive->isViewLoaded()) {
                     QWidget* view = presentedAlive->view();
                     view->hide();
                     delete view->findChild<QObject*>(QStringLiteral("flexibleSize"),
                                                      Qt::FindDirectChildrenOnly);
                     view->setParent(nullptr); // the view stays with its controller
                     dropOpacity(view);
                 }
                 if (lifted && fromView && presentingAlive) {
                     dropOpacity(fromView);
                     QWidget* container = presentingAlive->view();
                     presentingAlive->setView(fromView); // back in its place
                     container->deleteLater();
                 }
                 if (presentedAlive) {
                     notify(presentedAlive, TransitionType::dismiss);
                 }
             });
}
