/*
 * Hands the source to the controller presenting it for dismissal, and does nothing when the segue
 * has no source.
 */
#include "DismissSegue.h"

#include "PlatformViewController.h"

void DismissSegue::perform() {
    PlatformViewController* source = sourceController();
    if (!source) {
        return;
    }
    if (PlatformViewController* presenting = source->presentingViewController()) {
        presenting->dismissViewController(source);
    } else {
        source->dismiss(); // presented by none: nothing to take away
    }
}
