/*
 * Runs a push transition in a widget's single graphics-effect slot. Both public functions differ
 * only in key and edge and meet in slideIn, which reuses, installs or declines.
 */
#include "SlideIn.h"

#include "PushTransitionEffect.h"
#include "UiLog.h"

#include <QWidget>

namespace {

void slideIn(QWidget* view, const QString& key, PushTransitionEffect::From from, double duration,
             SlideIn::Completion completion) {
    if (!view) {
        return;
    }
    PushTransitionEffect* effect = SlideIn::transitionOf(view);
    if (!effect) {
        // setGraphicsEffect deletes the effect it replaces, so a foreign one is left in place; the
        // completion is then not called.
        if (view->graphicsEffect()) {
            qCDebug(lcUi) << "no slide-in on" << view << "which has another effect";
            return;
        }
        effect = new PushTransitionEffect(view);
        // The view owns the effect from here on, and later slide-ins find it through transitionOf.
        view->setGraphicsEffect(effect);
    }
    effect->start(key, from, duration, std::move(completion));
}

} // namespace

namespace SlideIn {

void slideInFromBottom(QWidget* view, double duration, Completion completion) {
    slideIn(view, QStringLiteral("slideInFromBottomTransition"), PushTransitionEffect::From::Bottom, duration,
            std::move(completion));
}

void slideInFromLeft(QWidget* view, double duration, Completion completion) {
    slideIn(view, QStringLiteral("slideInFromLeftTransition"), PushTransitionEffect::From::Left, duration,
            std::move(completion));
}

PushTransitionEffect* transitionOf(QWidget* view) {
    // Null means either no effect or one of another kind, hence slideIn's second check.
    return view ? qobject_cast<PushTransitionEffect*>(view->graphicsEffect()) : nullptr;
}

} // namespace SlideIn
