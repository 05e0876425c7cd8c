#pragma once

class QWidget;

// Where the keyboard goes in a part of a window (a cover, a screen, the window's content).
namespace FocusChain {

// The part's first stop of the keyboard: its focus proxy when that is a stop, else the first widget
// of the focus chain inside it that is shown, enabled and taken by Tab.
// None when the part has no stop.
QWidget* firstStop(QWidget* part);

// After a screen change: when the window's keyboard place is gone (the control that had the focus
// went with its screen, or is no longer shown or enabled), the keyboard goes to the first stop of
// the screen that is there now: of the nearest part still shown around the control that had it,
// else of the window. Nothing while the place is still a control a user can reach.
void recover(QWidget* window);

} // namespace FocusChain
