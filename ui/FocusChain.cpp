/*
 * Finds keyboard stops by walking the toolkit's focus chain and moves the focus when its present
 * place is no use. firstStop and recover share one walk and differ in the test they hand it.
 * recover tries the parts around the old place from the inside out, then the whole window.
 */
#include "FocusChain.h"

#include <QAccessible>
#include <QWidget>

namespace {

bool isStopIn(const QWidget* part, const QWidget* widget) {
    // The policy is tested by bit, so StrongFocus and WheelFocus pass while ClickFocus alone does
    // not.
    return widget && (widget == part || part->isAncestorOf(widget)) && widget->isVisible() &&
           widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// The part's first stop that passes the test: its focus proxy, else the first of its focus chain.
QWidget* firstStopThat(QWidget* part, bool (*passes)(const QWidget*)) {
    if (!part) {
        return nullptr;
    }
    if (isStopIn(part, part->focusProxy()) && passes(part->focusProxy())) {
        return part->focusProxy();
    }
    // The chain is a ring through the whole window, so it also yields widgets outside the part,
    // which isStopIn drops. Coming back to the part ends the walk.
    for (QWidget* widget = part->nextInFocusChain(); widget && widget != part;
         widget = widget->nextInFocusChain()) {
        if (isStopIn(part, widget) && passes(widget)) {
            return widget;
        }
    }
    return nullptr;
}

bool isContainerRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Window:
    case QAccessible::Dialog:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FocusChain {

QWidget* firstStop(QWidget* part) {
    return firstStopThat(part, [](const QWidget*) { return true; });
}

bool isNamedControl(const QWidget* widget) {
    // Wider than the stop test: a control that takes the focus only by click counts as a valid
    // place too.
    if (!widget || !widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) {
        return false;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    return accessible && !isContainerRole(accessible->role()) &&
           !accessible->text(QAccessible::Name).trimmed().isEmpty();
}

void recover(QWidget* window) {
    if (!window) {
        return;
    }
    // Lets a caller pass any widget of the window.
    window = window->window();
    // A window remembers its focus widget while it is inactive, so this works then too.
    QWidget* focused = window->focusWidget();
    if (isNamedControl(focused)) {
        return;
    }
    // The focus may lie on a container of the new screen: the search starts around it.
    QWidget* start = nullptr;
    if (focused) {
        // A hidden widget can't be searched around itself, so the climb begins at its parent.
        start = focused->isVisible() ? focused : focused->parentWidget();
    }
    for (QWidget* part = start; part && part != window; part = part->parentWidget()) {
        if (!part->isVisible()) {
            continue;
        }
        if (QWidget* stop = firstStopThat(part, isNamedControl)) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Reached when there was no old place or nothing around it passed. If this finds nothing
    // either, the focus stays as it is.
    if (QWidget* stop = firstStopThat(window, isNamedControl)) {
        stop->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace FocusChain
