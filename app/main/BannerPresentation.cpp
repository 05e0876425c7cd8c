/*
 * Lays a banner over whatever the main window shows on top, and fades and removes it. Opacity
 * lives in a graphics effect attached to the banner's view: fades animate it and alphaValue()
 * reads it. Fading and removing are separate steps, so a caller that wants a fade-out first passes
 * the removal as the completion of fadeBanner().
 */
#include "BannerPresentation.h"

#include "EdgePin.h"
#include "app/AppDelegate.h"
#include "app/shell/PlatformViewController.h"
#include "app/shell/TarvoWindowController.h"
#include "ui/KeyboardCover.h"

#include <QGraphicsOpacityEffect>
#include <QMainWindow>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace BannerPresentation {

namespace {

// Reuses the effect already on the view, because setGraphicsEffect() deletes the previous one and
// with it a fade still running as its child. A new effect starts at 1, which leaves the view
// looking as before.
QGraphicsOpacityEffect* opacityEffect(QWidget* view) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1.0);
        view->setGraphicsEffect(effect);
    }
    return effect;
}

} // namespace

PlatformViewController* mainWindowContentViewController() {
    AppDelegate* delegate = AppDelegate::shared();
    auto* windowController =
        qobject_cast<TarvoWindowController*>(delegate ? delegate->tarvoWindowController() : nullptr);
    if (!windowController || !windowController->window()) {
        return nullptr;
    }
    return windowController->contentViewController();
}

// If A presents B and B presents C, the result is C. A null controller comes back as null.
PlatformViewController* topMostPresentedViewController(PlatformViewController* controller) {
    while (controller && !controller->presentedViewControllers().isEmpty()) {
        controller = controller->presentedViewControllers().last();
    }
    return controller;
}

bool showBanner(PlatformViewController* banner) {
    PlatformViewController* host = topMostPresentedViewController(mainWindowContentViewController());
    if (!banner || !host) {
        return false;
    }
    host->addChildViewController(banner);
    QWidget* view = banner->view();
    // What the banner lies over is out of the keyboard's reach as of the pointer's, from the moment
    // it is laid over them, faded in or not.
    KeyboardCover::install(view);
    // Opacity goes to 0 before show(), otherwise the banner could flash at full strength before
    // the fade begins.
    opacityEffect(view)->setOpacity(0.0);
    EdgePin::pin(view, host->view());
    view->show();
    fadeBanner(banner, 1.0);
    return true;
}

void fadeBanner(PlatformViewController* banner, double alpha, std::function<void()> completion) {
    if (!banner) {
        return;
    }
    QGraphicsOpacityEffect* effect = opacityEffect(banner->view());
    // The effect owns the animation, so a view destroyed in mid-fade takes both along and
    // completion does not run. The start value is the present opacity: a fade-out begun at 0.4
    // goes on from there without a jump.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(fadeDurationMs);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(alpha);
    QObject::connect(animation, &QAbstractAnimation::finished, effect, [completion = std::move(completion)] {
        if (completion) {
            completion();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void removeBanner(PlatformViewController* banner) {
    if (!banner) {
        return;
    }
    // view() is asked for only when the view exists, so that removing a banner does not build one.
    if (banner->isViewLoaded()) {
        QWidget* view = banner->view();
        view->hide();
        view->setParent(nullptr);
    }
    banner->removeFromParentViewController();
    // Deletion waits for the event loop, since the call may come from a signal handler or fade
    // completion that still uses the banner.
    banner->deleteLater();
}

double alphaValue(const QWidget* view) {
    const auto* effect = view ? qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

} // namespace BannerPresentation
