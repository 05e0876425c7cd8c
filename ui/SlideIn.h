#pragma once

#include <functional>

class QWidget;
class PushTransitionEffect;

// Slide-in transitions any widget can run: the next change of its content (a label's new text)
// slides in over the given duration, pushing the old content out. Added under the keys
// "slideInFromBottomTransition" and "slideInFromLeftTransition"; a transition still running on the
// widget is replaced. The completion (optional) hears whether the transition ran to its end. A
// widget that already carries another graphics effect gets nothing.
namespace SlideIn {

using Completion = std::function<void(bool finished)>;

void slideInFromBottom(QWidget* view, double duration, Completion completion = {});
void slideInFromLeft(QWidget* view, double duration, Completion completion = {});

// The transition effect on the widget; none before the first slide-in.
PushTransitionEffect* transitionOf(QWidget* view);

} // namespace SlideIn
