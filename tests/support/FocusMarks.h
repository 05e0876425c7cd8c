#pragma once

// Whether a keyboard user sees where the focus is: the stops of a window's focus chain as Tab
// reaches them, and whether each is drawn clearly otherwise while it has the focus.

#include "ui/FocusRing.h"

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace FocusMarks {

// The pixels of two pictures of a control whose colours differ clearly: by 150 of the 765 steps of
// red, green and blue together (a faint outline in a shade of the colour around it does not count).
inline int clearlyChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int difference =
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            count += difference >= 150 ? 1 : 0;
        }
    }
    return count;
}

// A control the keyboard stopped at, as it was drawn with the focus, and whether it could be seen
// whole then (shown, not scrolled or clipped out of sight, not of zero size).
struct Stop {
    QWidget* control;
    QImage focused;
    bool onScreen = true;
};

// Whether the whole of the control can be seen: shown, of some size, and not cut off by a parent
// (a page scrolled away from it) or by its window.
inline bool isWhollyOnScreen(const QWidget* control) {
    if (!control->isVisible() || control->rect().isEmpty()) {
        return false;
    }
    QRect shown = control->rect();
    for (const QWidget* widget = control; !widget->isWindow(); widget = widget->parentWidget()) {
        shown = shown.translated(widget->pos()).intersected(widget->parentWidget()->rect());
    }
    return shown.size() == control->size();
}

// From the control that has the focus, Tab round the window's focus chain once.
inline QList<Stop> tabRound() {
    QList<Stop> stops;
    while (QWidget* focused = QApplication::focusWidget()) {
        if (std::any_of(stops.cbegin(), stops.cend(),
                        [focused](const Stop& s) { return s.control == focused; })) {
            break;
        }
        stops.append({focused, focused->grab().toImage(), isWhollyOnScreen(focused)});
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return stops;
}

// Whether the stop, now without the focus, is drawn with a mark one sees: a line twice as long as
// the control's smaller side in a clearly other colour; for a large control such as a list, whose
// mark is on a row, at least 300 such pixels.
inline bool showedAMark(const Stop& stop) {
    const int side = std::min({stop.control->width(), stop.control->height(), 150});
    return clearlyChangedPixels(stop.control->grab().toImage(), stop.focused) >= 2 * side;
}

// Whether the stop, now without the focus, drew the toolkit's ring (FocusRing) with it: a line of
// the ring's colour twice as long as the control's smaller side that is not there now.
inline bool showedTheRing(const Stop& stop) {
    const QColor ring = FocusRing::color();
    const auto isRing = [&ring](const QColor& pixel) {
        return std::abs(pixel.red() - ring.red()) <= 8 && std::abs(pixel.green() - ring.green()) <= 8 &&
               std::abs(pixel.blue() - ring.blue()) <= 8;
    };
    const QImage now = stop.control->grab().toImage();
    if (now.size() != stop.focused.size()) {
        return false;
    }
    int count = 0;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            count += isRing(stop.focused.pixelColor(x, y)) && !isRing(now.pixelColor(x, y)) ? 1 : 0;
        }
    }
    const int side = std::min({stop.control->width(), stop.control->height(), 150});
    return count >= 2 * side;
}

// The name assistive technology reads for the control.
inline QString accessibleName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The accessible names of the stops, in order.
inline QStringList names(const QList<Stop>& stops) {
    QStringList result;
    for (const Stop& stop : stops) {
        result.append(accessibleName(stop.control));
    }
    return result;
}

} // namespace FocusMarks
