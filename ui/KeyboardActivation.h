#pragma once

// Return and Enter act on the focused button as Space does: they click a push button, check box,
// radio or tool button, in every window, dialogs and sheets included (a dialog's buttons that are
// not its default ones took Return to the default button, or to nothing when it had none). Only a
// check box or radio button of a dialog with a default button leaves Return to that button, which
// answers the dialog's form. A held key clicks once, and a held Return presses a dialog's default
// button once (the dialog presses it for every press it receives), whatever modifiers are down (a
// dialog's button clicks itself on every Return, Shift+Return and Ctrl+Return included): its
// repeats are marked as such (HeldKeys) and go no further.
// Installed once for the whole application by the first control that asks; installing twice does
// nothing.
class QKeyEvent;

namespace KeyboardActivation {
void install();
// True for the keys that act on a focused control as a click does: Space, Return, Enter and Select,
// without modifiers (the keypad's Enter included).
bool activates(const QKeyEvent* event);
// True for the same keys whatever modifiers are down: with a modifier they press too where the
// toolkit says so (a dialog's button clicks on Shift+Return), and a held one is one press as
// without (HeldKeys).
bool presses(const QKeyEvent* event);
} // namespace KeyboardActivation
