#pragma once

class QWidget;

// Where the keyboard goes in a part of a window (a cover, a screen, the window's content).
namespace FocusChain {

// The part's first stop of the keyboard: its focus proxy when that is a stop, else the first widget
// of the focus chain inside it that is shown, enabled and taken by Tab.
// None when the part has no stop.
QWidget* firstStop(QWidget* part);

// A control a user can be on with the keyboard: shown, enabled, taking keys, and named for
// assistive technology. A container that only holds controls (a screen's page, a scroll area) may
// take the focus too, but a screen reader has nothing to tell of it.
bool isNamedControl(const QWidget* widget);

// After a screen change or a sheet closing: when the window's keyboard place is no named control
// (the control that had the focus went with its screen, is no longer shown or enabled, or the
// toolkit put the focus on a container of the new screen), the keyboard goes to the first named
// stop of the screen that is there now: of the nearest part still shown around the place it had,
// else of the window. Nothing while the place is still a named control a user can reach.
void recover(QWidget* window);

} // namespace FocusChain
