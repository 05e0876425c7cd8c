#pragma once

#include "PresentationAnimator.h"
#include "ui/TransitionFrames.h"

#include <QColor>
#include <QObject>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QWidget>
#include <optional>

// Presents a controller inside the presenting controller's view: the presented view is placed over
// it at the hidden frame and moves to the shown frame (ease-out), fading in with the crossfade bit;
// dismissal reverses it (ease-in) and then takes the view away. With removeFromView the presenting
// view is lifted into a fresh container for the time of the presentation: it fades out under the
// presented view and is taken out when the presentation has finished, and comes back on dismissal.
class TransitionAnimator : public QObject, public PresentationAnimator {
    Q_OBJECT
public:
    TransitionAnimator(double durationSeconds, unsigned transitionOptions, QObject* parent = nullptr);
    ~TransitionAnimator() override;

    double duration;
    unsigned transition;
    // Background given to a presented view that paints none of its own.
    QColor backgroundColor;
    bool keepOriginalSize = false;
    bool removeFromView = false;
    std::optional<QPointF> origin;
    // The presenting controller's own view while removeFromView is in effect.
    QPointer<QWidget> fromView;

    void animatePresentation(PlatformViewController* presented, PlatformViewController* presenting) override;
    void animateDismissal(PlatformViewController* presented, PlatformViewController* presenting) override;

    // The animation group running now (tests run it to its end); none between transitions.
    QParallelAnimationGroup* runningAnimation() const;

private:
    void runGroup(QWidget* moving, const QRect& to, qreal movingOpacity, QEasingCurve curve,
                  std::function<void()> done);

    QPointer<QParallelAnimationGroup> m_group;
};
