#include "ChildWindowAnimator.h"

#include "PlatformViewController.h"
#include "WindowContent.h"

#include <QEvent>

namespace {

// The window a view is shown in: the window it is part of, or the view itself when it is shown as
// a window of its own; none otherwise.
QWidget* shownInWindow(QWidget* view) {
    if (QWidget* window = WindowContent::windowOf(view)) {
        return window;
    }
    return view->isVisible() ? view : nullptr;
}

// Closing the window by hand ends the presentation as a dismissal does.
class DismissOnClose : public QObject {
public:
    DismissOnClose(QWidget* window, PlatformViewController* presented)
        : QObject(window)
        , m_presented(presented) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && m_presented && m_presented->presentingViewController()) {
            m_presented->dismiss();
        }
        return false;
    }

private:
    QPointer<PlatformViewController> m_presented;
};

} // namespace

ChildWindowAnimator::ChildWindowAnimator()
    : windowFactory(&ChildWindowAnimator::makeWindow) {}

QWidget* ChildWindowAnimator::makeWindow(PlatformViewController* presented) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(presented->title());
    WindowContent::setContentViewController(window, presented);
    QObject::connect(presented, &QObject::destroyed, window, &QObject::deleteLater);
    return window;
}

void ChildWindowAnimator::animatePresentation(PlatformViewController* presented,
                                              PlatformViewController* presenting) {
    if (!presented || !presenting || !windowFactory) {
        return;
    }
    if (presented->isViewLoaded() && shownInWindow(presented->view())) {
        return; // already on screen: no second window
    }
    QWidget* window = windowFactory(presented);
    if (!window) {
        return;
    }
    m_window = window;
    new DismissOnClose(window, presented);
    QWidget* parentWindow = presenting->isViewLoaded() ? shownInWindow(presenting->view()) : nullptr;
    if (parentWindow) {
        window->setPalette(parentWindow->palette());
    }
    if (windowCustomizer) {
        windowCustomizer(window);
    }
    if (parentWindow) {
        ChildWindows::add(parentWindow, window, place);
    }
}

void ChildWindowAnimator::animateDismissal(PlatformViewController* presented,
                                           PlatformViewController* presenting) {
    Q_UNUSED(presenting);
    if (!presented || !presented->isViewLoaded()) {
        return;
    }
    QWidget* view = presented->view();
    QWidget* window = shownInWindow(view);
    if (!window) {
        return;
    }
    ChildWindows::remove(ChildWindows::parentOf(window), window);
    // A dismissed controller leaves the screen: the window made for it closes, and its view goes
    // back to the controller first so that it is not closed with the window.
    if (window == m_window && window != view) {
        view->hide();
        view->setParent(nullptr);
        window->close();
        window->deleteLater();
    }
    m_window = nullptr;
}
