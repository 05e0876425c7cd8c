#pragma once

#include <QParallelAnimationGroup>
#include <functional>

class QWidget;

// The animated swap of two child views in one place. The views themselves are swapped at once (the
// caller has done it); what moves are two pictures of them on a stage laid over the place: the new
// view's picture comes in from the side the transition options name (crossfading in with the
// crossfade bit) while the old view's picture leaves on the other side (fading out). The stage goes
// when the animation ends, uncovering the new view, and then the completion runs. Options without a
// slide or crossfade bit, or a place in no parent widget, swap without animation: the completion
// runs at once.
namespace ChildTransition {

// The pictures' objects on the stage, by name.
inline constexpr const char* kIncomingName = "transitionIncoming";
inline constexpr const char* kOutgoingName = "transitionOutgoing";
inline constexpr double kDurationSeconds = 0.3;

// oldPicture: the old view as it looked before the swap; newView is already in its place, within
// container at slot. Returns the running animation, or none when the swap was not animated.
QParallelAnimationGroup* run(QWidget* container, const QRect& slot, const QPixmap& oldPicture,
                             QWidget* newView, unsigned options, std::function<void()> completion);

} // namespace ChildTransition
