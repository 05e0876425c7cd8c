#pragma once

// What the toolkit tells assistive technology passes the program's rules before it reaches the
// bridge: a field that hides its text tells its changes in marks (SecretTextEvents), and the focus
// told names the part of a control that has the keyboard (FocusEvents). Every other event goes on
// as it came.
//
// It stands in front of the bridge (the toolkit's one update handler, which it calls on with each
// event, or the bridge itself when there was none). Installing again, after another handler took
// the place in front, puts it back in front of that one. Main thread only.
namespace BridgeEvents {
void install();
} // namespace BridgeEvents
