/*
 * Animates a swap with two still pictures on a temporary stage that covers the slot, while the
 * real new view already lies beneath. The options decide which animations join one parallel group:
 * geometry for a slide, opacity for a crossfade, or both together. The stage owns the pictures and
 * the group, so removing it cleans up everything.
 */
#include "ChildTransition.h"

#include "ui/TRLabel.h"
#include "ui/TransitionFrames.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

using namespace TransitionOptions;

// The same slide the other way round: the old view leaves where the new one would have come from
// had the slide gone the other way.
unsigned reversed(unsigned options) {
    // Clears the four direction bits and keeps the others, then adds each opposite: SlideLeft with
    // Crossfade becomes SlideRight with Crossfade.
    unsigned result = options & ~unsigned(SlideLeft | SlideRight | SlideUp | SlideDown);
    result |= (options & SlideLeft) ? unsigned(SlideRight) : 0u;
    result |= (options & SlideRight) ? unsigned(SlideLeft) : 0u;
    result |= (options & SlideUp) ? unsigned(SlideDown) : 0u;
    result |= (options & SlideDown) ? unsigned(SlideUp) : 0u;
    return result;
}

// Where a picture lies off the stage for the slide, in the stage's Qt coordinates.
QRect offStage(const QSize& size, unsigned options) {
    const QRectF stage(QPointF(0, 0), QSizeF(size));
    return TransitionFrames::flipped(TransitionFrames::hiddenFrame(stage, stage, options, false),
                                     size.height())
        .toRect();
}

TRLabel* picture(QWidget* stage, const QPixmap& pixmap, const char* name) {
    auto* label = new TRLabel(stage);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    label->setScaledContents(true);
    label->setGeometry(stage->rect());
    label->show();
    return label;
}

void animate(QParallelAnimationGroup* group, QObject* target, const char* property, const QVariant& from,
             const QVariant& to) {
    auto* animation = new QPropertyAnimation(target, property, group);
    // 0.3 seconds gives 300 milliseconds for every animation, so slide and fade end together.
    animation->setDuration(int(ChildTransition::kDurationSeconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    group->addAnimation(animation);
}

} // namespace

namespace ChildTransition {

QParallelAnimationGroup* run(QWidget* container, const QRect& slot, const QPixmap& oldPicture,
                             QWidget* newView, unsigned options, std::function<void()> completion) {
    const bool crossfade = options & Crossfade;
    const bool slide = options & (SlideLeft | SlideRight | SlideUp | SlideDown);
    if (!container || !newView || slot.isEmpty() || (!crossfade && !slide)) {
        if (completion) {
            completion();
        }
        return nullptr;
    }
    // The size must be set before the grab, which draws the view at its current size.
    newView->setGeometry(slot); // as its place will lay it out
    const QPixmap newPicture = newView->grab();

    auto* stage = new QWidget(container);
    stage->setGeometry(slot);
    // An opaque background keeps the new view beneath from showing through while the pictures move
    // or fade.
    stage->setAutoFillBackground(true);
    TRLabel* outgoing = picture(stage, oldPicture, kOutgoingName);
    TRLabel* incoming = picture(stage, newPicture, kIncomingName);
    stage->show();
    stage->raise();

    auto* group = new QParallelAnimationGroup(stage);
    const QRect shown = stage->rect();
    if (slide) {
        animate(group, incoming, "geometry", offStage(shown.size(), options), shown);
        animate(group, outgoing, "geometry", shown, offStage(shown.size(), reversed(options)));
        // Placed at its starting point before the group runs, so it is not seen in its final place
        // first.
        incoming->setGeometry(offStage(shown.size(), options));
    }
    if (crossfade) {
        // Each label takes ownership of its effect, which the animation then drives as its target.
        auto* in = new QGraphicsOpacityEffect(incoming);
        in->setOpacity(0);
        incoming->setGraphicsEffect(in);
        auto* out = new QGraphicsOpacityEffect(outgoing);
        outgoing->setGraphicsEffect(out);
        animate(group, in, "opacity", 0.0, 1.0);
        animate(group, out, "opacity", 1.0, 0.0);
    }
    // The stage is the context: if the container is destroyed in mid-animation, the stage goes
    // with it and the completion does not run.
    QObject::connect(group, &QAbstractAnimation::finished, stage,
                     [stage, completion = std::move(completion)] {
                         stage->hide();
                         // Deleted later, because the group sending this signal is the stage's
                         // child and must outlive its own signal.
                         stage->deleteLater();
                         if (completion) {
                             completion();
                         }
                     });
    group->start();
    // The group dies with its stage soon after finishing, so a caller that keeps it needs a
    // guarded pointer.
    return group;
}

} // namespace ChildTransition
