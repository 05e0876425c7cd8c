#pragma once

#include "StoryboardSegue.h"
#include "ui/TransitionFrames.h"

#include <functional>

// Swaps the source for the destination inside the source's parent controller: the destination
// becomes the parent's child and takes the source's place, and the swap is animated as transition
// says (a slide and a crossfade by default); the completion runs when that animation has ended.
class TransitionFromViewSegue : public StoryboardSegue {
    Q_OBJECT
public:
    using StoryboardSegue::StoryboardSegue;

    unsigned transition = TransitionOptions::Crossfade | TransitionOptions::SlideDown;
    std::function<void()> completionHandler;
    // Loads the three views (parent, source, destination) before the swap. Every widget already
    // draws through its window's buffer, so nothing more is needed for the animation.
    bool wantsLayer = true;

    void perform() override;
};
