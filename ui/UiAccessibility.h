#pragma once

// The accessible interfaces of the toolkit's custom-painted controls (role, name, state and a
// press or toggle action), so that screen readers and scripted UI tests find and operate them like
// stock widgets, of every button, whose actions click it (ButtonAccessible), and of the lists whose
// rows are chosen as a click chooses them (ItemListAccessible over a RowChooser); with them the
// keyboard's Return on a focused button (KeyboardActivation) and the watch that tells a focus the
// keyboard brought from one a click brought (FocusRing). Each such control installs them when
// it is made, as do the screens and the program at start, before a button's interface is first
// asked for; installing twice does nothing.
namespace UiAccessibility {
void install();
} // namespace UiAccessibility
