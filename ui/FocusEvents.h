#pragma once

#include <memory>

class QAccessibleEvent;

// The focus told for a control that has the keyboard on a part of its own (a list on its row, a
// segmented control on its selected segment) names that part, as the control's interface answers
// it (focusChild), so that a screen reader says where the keyboard is ("General, page tab"), not
// only what holds it ("Settings sections"). One of the program's rules for what reaches the bridge
// (BridgeEvents).
namespace FocusEvents {

// The focus told for the control's part that has the keyboard; none for any other event (it goes on
// as it came), and for a control without such a part.
std::unique_ptr<QAccessibleEvent> toFocusedPart(QAccessibleEvent* event);

} // namespace FocusEvents
