#pragma once

#include <QAccessible>

class QWidget;

// What a user can reach of a control right now, the same for the pointer, the keyboard and
// assistive technology: a control is reached only while it can be seen (it and every widget it lies
// in are shown, so a page that is not the one on show is out of reach) and is enabled (a cover, a
// locked menu and the control's own code disable it), in a window that no modal window (a sheet or
// an alert) is holding back. The accessible interfaces ask here before they act, so that a script
// cannot press or type into what a user could not.
//
// Which windows a modal window holds back is the toolkit's own answer, the one that decides where
// the pointer and the keys may go (it tells each window when it is blocked and unblocked): a window
// opened after a modal one, such as an alert over an application-modal window, is within reach.
namespace UserReach {

// Follows what the toolkit blocks from now on; once for the application (before any modal window
// comes up: the accessible interfaces install it with the toolkit's controls).
void install();
// Shown on screen: it and every widget it lies in, in a window that is shown.
bool isShown(const QWidget* control);
// A modal window shown over the control's window holds it back (a window-modal sheet over that
// window, or an application-modal window opened before the control's window came up).
bool isHeldBackByAModalWindow(const QWidget* control);
// The user can act on the control now: shown, enabled and not held back.
bool canAct(const QWidget* control);
// The state to report for the control: what cannot be seen is reported neither enabled nor
// focusable, and what is disabled (a cover over it) or held back by a modal window (behind a sheet)
// not focusable.
QAccessible::State asSeen(QAccessible::State state, const QWidget* control);

} // namespace UserReach
