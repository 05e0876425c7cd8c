#pragma once

#include "ChildWindowAnimator.h"
#include "PresentWithAnimatorSegue.h"

// Presents the destination in a child window of the source's window (a ChildWindowAnimator).
class ChildWindowSegue : public PresentWithAnimatorSegue {
    Q_OBJECT
public:
    ChildWindowSegue(const QString& identifier, QObject* source, QObject* destination)
        : PresentWithAnimatorSegue(identifier, source, destination) {
        animator = std::make_shared<ChildWindowAnimator>();
    }
};
