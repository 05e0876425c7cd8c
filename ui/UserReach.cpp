#include "UserReach.h"

#include <QApplication>
#include <QWidget>

namespace {

// Whether the window was opened over the other one: it, or a window it was opened over, has the
// other as parent.
bool openedOver(const QWidget* window, const QWidget* other) {
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == other) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace UserReach {

bool isShown(const QWidget* control) {
    return control && control->isVisible() && !control->window()->isMinimized();
}

bool isHeldBackByAModalWindow(const QWidget* control) {
    const QWidget* window = control->window();
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (const QWidget* modal : windows) {
        if (modal == window || !modal->isVisible() || modal->windowModality() == Qt::NonModal) {
            continue;
        }
        // A window opened over the modal one (its own alert) is not held back by it.
        if (openedOver(window, modal)) {
            continue;
        }
        // Without a window to hold back, a window-modal one holds back all.
        if (modal->windowModality() == Qt::ApplicationModal || !modal->parentWidget()) {
            return true;
        }
        // A window-modal one holds back the windows it was opened over.
        if (openedOver(modal->parentWidget(), window)) {
            return true;
        }
    }
    return false;
}

bool canAct(const QWidget* control) {
    return control && control->isEnabled() && isShown(control) && !isHeldBackByAModalWindow(control);
}

QAccessible::State asSeen(QAccessible::State state, const QWidget* control) {
    if (!isShown(control)) {
        state.disabled = true;
    }
    if (state.disabled || !control->isEnabled()) {
        // Nothing the keyboard can come to.
        state.focusable = false;
        state.focused = false;
    }
    return state;
}

} // namespace UserReach
