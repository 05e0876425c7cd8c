#pragma once

class PlatformViewController;
class QWidget;

// The controller whose view fills a window: a main window's central widget, or the one view of
// another window's layout. Setting it puts the controller's view in the content's place (the old
// view leaves the window and stays with its controller) and sizes the window so that the content
// keeps the new view's size, as a window shows a new content controller at that controller's size.
namespace WindowContent {

// The window a view is shown in; none for a view that is no window's part (a top-level view of its
// own, or none at all).
QWidget* windowOf(QWidget* view);

// The view filling the window now; none when it has no content.
QWidget* contentView(QWidget* window);

// The content controller set last through setContentViewController, while its view still fills the
// window; otherwise none.
PlatformViewController* contentViewController(QWidget* window);

void setContentViewController(QWidget* window, PlatformViewController* controller);

} // namespace WindowContent
