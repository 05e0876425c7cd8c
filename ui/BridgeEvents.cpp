#include "BridgeEvents.h"

#include "FocusEvents.h"
#include "SecretTextEvents.h"

#include <QAccessible>
#include <memory>

namespace {

// What had the place in front of the bridge before us: it receives what we pass on.
QAccessible::UpdateHandler g_next = nullptr;

void passOn(QAccessibleEvent* event);

void applyRules(QAccessibleEvent* event) {
    std::unique_ptr<QAccessibleEvent> ruled = SecretTextEvents::masked(event);
    if (!ruled) {
        ruled = FocusEvents::toFocusedPart(event);
    }
    passOn(ruled ? ruled.get() : event);
}

void passOn(QAccessibleEvent* event) {
    if (g_next) {
        g_next(event);
        return;
    }
    // No handler before us: the bridge itself, as the toolkit would have called it.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(applyRules);
}

} // namespace

namespace BridgeEvents {

void install() {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(applyRules);
    if (before != applyRules) {
        g_next = before;
    }
}

} // namespace BridgeEvents
