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

// Performs the named action on an interface; false (nothing done) when it does not offer it.
inline bool perform(QAccessibleInterface* accessible, const QString& action) {
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

// Performs the named action on the control; false (nothing done) when the control does not offer it.
inline bool perform(QWidget* control, const QString& action) {
    return perform(QAccessible::queryAccessibleInterface(control), action);
}

// A child of the control as assistive technology walks to it (a list's row); null when none.
inline QAccessibleInterface* child(QWidget* control, int index) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->child(index) : nullptr;
}

// Puts the text in a field as a screen reader or dictation does ("set text contents": the whole
// text replaced through the editable-text interface); false (nothing done) when the field offers
// no such interface.
inline bool setTextContents(QWidget* field, const QString& text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QAccessibleEditableTextInterface* editable = accessible ? accessible->editableTextInterface() : nullptr;
    QAccessibleTextInterface* reading = accessible ? accessible->textInterface() : nullptr;
    if (!editable || !reading) {
        return false;
    }
    editable->replaceText(0, reading->characterCount(), text);
    return true;
}

// The field's text as assistive technology reads it.
inline QString textContents(QWidget* field) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QAccessibleTextInterface* reading = accessible ? accessible->textInterface() : nullptr;
    return reading ? reading->text(0, reading->characterCount()) : QString();
}

// The control's check mark as assistive technology reads it.
inline bool checked(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible && accessible->state().checked;
}

} // namespace AccessibleActions
