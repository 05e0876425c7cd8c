#pragma once

#include <QList>

class QWidget;

// Where a child window is ordered relative to its parent window.
enum class WindowOrdering { below = -1, out = 0, above = 1 };

// Windows attached to a parent window: they follow it when it moves, go out of sight while it is
// hidden or closed and come back with it. One ordered above stays in front of its parent (it is the
// parent's transient window and goes when the parent goes); one ordered below is put behind it; one
// ordered out is attached but not shown. Main thread only.
namespace ChildWindows {

// Attaches the window (taken from a parent it had before) and orders it as asked; a window that was
// never placed comes up centred over the parent.
void add(QWidget* parentWindow, QWidget* window, WindowOrdering place);
// Detaches the window; it stays where and as it is (a window ordered above becomes a window of its
// own). Nothing when it is not a child of that parent.
void remove(QWidget* parentWindow, QWidget* window);
// The parent's child windows, in the order they were added.
QList<QWidget*> of(const QWidget* parentWindow);
// The window's parent window, or none.
QWidget* parentOf(const QWidget* window);
// How the child window was ordered; out when it is no child.
WindowOrdering orderingOf(const QWidget* window);

} // namespace ChildWindows
