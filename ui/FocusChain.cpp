#include "FocusChain.h"

#include <QWidget>

namespace {

bool isStopIn(const QWidget* part, const QWidget* widget) {
    return widget && (widget == part || part->isAncestorOf(widget)) && widget->isVisible() &&
           widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

namespace FocusChain {

QWidget* firstStop(QWidget* part) {
    if (!part) {
        return nullptr;
    }
    if (isStopIn(part, part->focusProxy())) {
        return part->focusProxy();
    }
    for (QWidget* widget = part->nextInFocusChain(); widget && widget != part;
         widget = widget->nextInFocusChain()) {
        if (isStopIn(part, widget)) {
            return widget;
        }
    }
    return nullptr;
}

void recover(QWidget* window) {
    if (!window) {
        return;
    }
    window = window->window();
    QWidget* focused = window->focusWidget();
    if (focused && focused->isVisible() && focused->isEnabled()) {
        return;
    }
    for (QWidget* part = focused ? focused->parentWidget() : nullptr; part && part != window;
         part = part->parentWidget()) {
        if (!part->isVisible()) {
            continue;
        }
        if (QWidget* stop = firstStop(part)) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (QWidget* stop = firstStop(window)) {
        stop->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace FocusChain
