#include "UserReach.h"

#include "ApplicationEventFilter.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Set on a window while the toolkit holds it back for a modal window.
const char* const kBlocked = "userReachBlockedByModal";

class BlockedWindows : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) &&
            watched->isWindowType()) {
            watched->setProperty(kBlocked, event->type() == QEvent::WindowBlocked);
        }
        return false;
    }
};

} // namespace

namespace UserReach {

void install() {
    installApplicationEventFilterOnce<BlockedWindows>();
}

bool isShown(const QWidget* control) {
    return control && control->isVisible() && !control->window()->isMinimized();
}

bool isHeldBackByAModalWindow(const QWidget* control) {
    const QWindow* window = control->window()->windowHandle();
    return window && window->property(kBlocked).toBool();
}

bool canAct(const QWidget* control) {
    return control && control->isEnabled() && isShown(control) && !isHeldBackByAModalWindow(control);
}

QAccessible::State asSeen(QAccessible::State state, const QWidget* control) {
    if (!isShown(control)) {
        state.disabled = true;
    }
    if (state.disabled || !control->isEnabled() || isHeldBackByAModalWindow(control)) {
        // Nothing the keyboard can come to (behind a sheet: until the sheet goes).
        state.focusable = false;
        state.focused = false;
    }
    return state;
}

} // namespace UserReach
