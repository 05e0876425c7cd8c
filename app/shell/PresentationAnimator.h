#pragma once

#include <memory>

class PlatformViewController;

// Shows and hides a controller presented with it; the presenting controller calls these when it
// presents the controller and when it dismisses it. An animator held by a shared pointer keeps
// itself alive until its running animation has finished.
class PresentationAnimator : public std::enable_shared_from_this<PresentationAnimator> {
public:
    virtual ~PresentationAnimator() = default;
    virtual void animatePresentation(PlatformViewController* presented,
                                     PlatformViewController* presenting) = 0;
    virtual void animateDismissal(PlatformViewController* presented, PlatformViewController* presenting) = 0;
};
