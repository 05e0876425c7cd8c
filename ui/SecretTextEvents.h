#pragma once

// What the toolkit tells assistive technology of a change in a field that hides its text (typed,
// deleted, replaced or set): the change goes on with the field's marks in place of its characters
// (SecretText), so that no event carries a password's letters to the accessibility bus, where any
// program of the session may listen. Every other event goes on as it came.
//
// It stands in front of the bridge (the toolkit's one update handler, which it calls on with each
// event, or the bridge itself when there was none). Installing again, after another handler took
// the place in front, puts it back in front of that one. Main thread only.
namespace SecretTextEvents {
void install();
} // namespace SecretTextEvents
