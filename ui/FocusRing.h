#pragma once

#include <QColor>
#include <QRectF>

class QAbstractScrollArea;
class QPainter;
class QWidget;

// Where the keyboard is: the ring a custom-painted control draws while it has the keyboard focus and
// the user brought the focus there from the keyboard (Tab, Shift+Tab, an arrow key, a shortcut). A
// click that gives a control the focus shows no ring, until the keyboard moves the focus again.
// The window remembers which of the two last moved its focus (Qt::WA_KeyboardFocusChange, which the
// toolkit sets on a Tab and the styles read for their own focus marks), so stock controls and ours
// agree; focus that comes back with the window, from a closed pop-up or from code keeps it.
namespace FocusRing {

// The watch over how the focus arrives, for the whole application; installing twice does nothing.
void install();

// True while the widget has the focus and the keyboard brought it there.
bool isShown(const QWidget* widget);

inline QColor color() {
    return QColor(0, 122, 255);
}
inline constexpr qreal width = 2;

// Draws the ring just inside bounds, following corners of the given radius (half the height of a
// square gives a circle).
void paint(QPainter& painter, const QRectF& bounds, qreal radius);

// A text area's ring: round its visible text (its viewport), while it is shown. The area calls it
// from its paint event, after drawing its text, and repaints its viewport when the focus comes and
// goes.
void paintInViewport(QAbstractScrollArea* area);

} // namespace FocusRing
