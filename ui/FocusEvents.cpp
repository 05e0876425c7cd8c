/*
 * Rewrites a focus event about a whole control into one about its focused child, or returns null
 * to leave the event alone.
 */
#include "FocusEvents.h"

#include <QAccessible>

namespace FocusEvents {

std::unique_ptr<QAccessibleEvent> toFocusedPart(QAccessibleEvent* event) {
    // A child index of 0 or more means the event already names a part.
    if (event->type() != QAccessible::Focus || event->child() >= 0 || !event->object()) {
        return nullptr;
    }
    QAccessibleInterface* control = event->accessibleInterface();
    QAccessibleInterface* part = control ? control->focusChild() : nullptr;
    const int index = part && part != control ? control->indexOfChild(part) : -1;
    // Also covers a focused part that is not a direct child, which has no index here.
    if (index < 0) {
        return nullptr;
    }
    auto told = std::make_unique<QAccessibleEvent>(event->object(), QAccessible::Focus);
    told->setChild(index);
    return told;
}

} // namespace FocusEvents
