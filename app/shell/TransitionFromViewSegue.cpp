/*
 * Moves from source to destination inside the source's parent, without which nothing happens; the
 * destination becomes a child there before the transition starts.
 */
#include "TransitionFromViewSegue.h"

#include "PlatformViewController.h"

void TransitionFromViewSegue::perform() {
    PlatformViewController* source = sourceController();
    PlatformViewController* destination = destinationController();
    if (!source || !destination) {
        return;
    }
    PlatformViewController* parent = source->parentViewController();
    if (!parent) {
        return;
    }
    parent->addChildViewController(destination);
    if (wantsLayer) {
        // Called for their side effects alone; the returned views are dropped.
        parent->view();
        source->view();
        destination->view();
    }
    parent->transitionFromViewController(source, destination, transition, completionHandler);
}
