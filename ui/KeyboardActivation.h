#pragma once

// Return and Enter act on the focused button as Space does: they click a push button, check box,
// radio or tool button of a window. In a dialog they keep Qt's meaning there (its default button).
// Installed once for the whole application by the first control that asks; installing twice does
// nothing.
class QKeyEvent;

namespace KeyboardActivation {
void install();
// True for the keys that act on a focused control as a click does: Space, Return, Enter and Select,
// without modifiers (the keypad's Enter included).
bool activates(const QKeyEvent* event);
} // namespace KeyboardActivation
