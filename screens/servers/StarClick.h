#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QRect>

// A click on the star of a drawn row or tile: the press and a double click are taken (so that they
// select nothing), the release presses the star. False for every other event, which then goes on
// to select the row.
template <class Press> bool takeStarClick(QEvent* event, const QRect& starRect, Press press) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !starRect.contains(mouse->position().toPoint())) {
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        press();
    }
    return true;
}
