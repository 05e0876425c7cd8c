#pragma once

// Operating a control as assistive technology does: through its accessible interface's actions.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QWidget>

namespace AccessibleActions {

inline QString toggle() {
    return QAccessibleActionInterface::toggleAction();
}
inline QString press() {
    return QAccessibleActionInterface::pressAction();
}

// Performs the named action on the control; false (nothing done) when the control does not offer it.
inline bool perform(QWidget* control, const QString& action) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

// The control's check mark as assistive technology reads it.
inline bool checked(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible && accessible->state().checked;
}

} // namespace AccessibleActions
