#pragma once

#include <memory>

class QAccessibleEvent;

// What the toolkit tells assistive technology of a change in a field that hides its text (typed,
// deleted, replaced or set) goes on with the field's marks in place of its characters (SecretText),
// so that no event carries a password's letters to the accessibility bus, where any program of the
// session may listen. One of the program's rules for what reaches the bridge (BridgeEvents).
namespace SecretTextEvents {

// The change as the same change of as many marks; none for any other event (it goes on as it
// came): the field's other events carry no text of it (caret, selection offsets, state).
std::unique_ptr<QAccessibleEvent> masked(QAccessibleEvent* event);

} // namespace SecretTextEvents
