#pragma once

// A key held down is one press. While a key is held the keyboard repeats it: presses with no
// release between, or (as the X server sends them unless asked not to) a release and a press at one
// and the same moment; the toolkit marks a repeat as such only when the press following a release
// has already reached it, and so leaves some of them unmarked. Whatever the mark says, a press of a
// key that is down (pressed with no release since, or released at the very moment of this press) is
// a repeat: it goes on to its window marked as one, so that every control that acts on a press and
// passes by repeats (buttons, rows, the switch, the connect button, lists, a dialog's default
// button) acts once however long the key is held. Keys reach the program through its windows. The
// toolkit drops the keys of a window a modal window holds back, so the release of a key that opened
// a sheet may never come: on X11 the server is asked for presses only and every release is seen as
// it comes from the server; elsewhere a key down in another window counts as released when the
// toolkit does not mark its next press as a repeat. A key that presses (Space, Return, Enter,
// Select, whatever modifiers are down: KeyboardActivation::presses) is spent when the keyboard's
// focus moves while it is down, as when its press chose a row, a tile or a button that opens a
// screen, a sheet or the next page of one: its repeats and its release then reach no control, so
// that the field or button that took the focus is neither typed into nor pressed, until the key is
// pressed again. A key held while the program loses the keyboard (another program's window, or the
// window manager for a moment, has it) may be released there unseen: on X11 the keyboard is asked
// which keys are still down when a window of the program has it again, elsewhere the key's next
// press tells (a repeat if it is marked as one); a key held on stays down, and spent if it was.
// Installed once for the whole application; installing twice does nothing.
namespace HeldKeys {
void install();
} // namespace HeldKeys
