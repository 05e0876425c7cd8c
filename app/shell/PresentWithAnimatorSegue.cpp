/*
 * Presents a segue's destination through the source controller, handing over a shared animator
 * that starts as a 0.3 s crossfade with a slide down.
 */
#include "PresentWithAnimatorSegue.h"

#include "PlatformViewController.h"
#include "TransitionAnimator.h"

PresentWithAnimatorSegue::PresentWithAnimatorSegue(const QString& identifier, QObject* source,
                                                   QObject* destination)
    : StoryboardSegue(identifier, source, destination)
    , animator(std::make_shared<TransitionAnimator>(0.3, TransitionOptions::Crossfade |
                                                             TransitionOptions::SlideDown)) {}

void PresentWithAnimatorSegue::setTransition(unsigned options) {
    // An animator of another class gives null here, so the call then changes nothing.
    if (auto* transition = dynamic_cast<TransitionAnimator*>(animator.get())) {
        transition->transition = options;
    }
}

void PresentWithAnimatorSegue::perform() {
    PlatformViewController* source = sourceController();
    PlatformViewController* destination = destinationController();
    if (!source || !destination) {
        return;
    }
    // A parent the destination already has is kept, because addChildViewController would take it
    // from there.
    if (!destination->parentViewController() && addAsChild) {
        source->addChildViewController(destination);
    }
    source->presentWithAnimator(destination, animator);
}
