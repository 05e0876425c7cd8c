#pragma once

#include "PresentationAnimator.h"
#include "StoryboardSegue.h"
#include "ui/TransitionFrames.h"

#include <memory>

// Presents the destination inside the source's view with an animator: by default a 0.3 s
// crossfade with a slide down (a TransitionAnimator). With addAsChild a destination that has no
// parent controller becomes a child of the source first.
class PresentWithAnimatorSegue : public StoryboardSegue {
    Q_OBJECT
public:
    PresentWithAnimatorSegue(const QString& identifier, QObject* source, QObject* destination);

    std::shared_ptr<PresentationAnimator> animator;
    bool addAsChild = false;

    void perform() override;

protected:
    // The variants' direction, when the animator is a TransitionAnimator.
    void setTransition(unsigned options);
};

class SlideDownSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    SlideDownSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        setTransition(TransitionOptions::Crossfade | TransitionOptions::SlideDown);
    }
};

class SlideUpSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    SlideUpSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        setTransition(TransitionOptions::Crossfade | TransitionOptions::SlideUp);
    }
};

class SlideLeftSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    SlideLeftSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        setTransition(TransitionOptions::Crossfade | TransitionOptions::SlideLeft);
    }
};

class SlideRightSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    SlideRightSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        setTransition(TransitionOptions::Crossfade | TransitionOptions::SlideRight);
    }
};

class CrossfadeSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    CrossfadeSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        setTransition(TransitionOptions::Crossfade);
    }
};
