#pragma once

// The kind of a finished transition.
enum class TransitionType { present, dismiss };

// A presented controller that wants to hear that its animated transition finished.
class TransitionAnimatorNotifiable {
public:
    virtual ~TransitionAnimatorNotifiable() = default;
    virtual void transitionDidComplete(TransitionType type) = 0;
};
