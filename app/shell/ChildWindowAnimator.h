#pragma once

#include "ChildWindows.h"
#include "PresentationAnimator.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// Presents a controller in a window of its own attached to the presenting controller's window as a
// child window, so that it moves with it. The window is made by windowFactory (by default a window
// whose content is the presented controller), takes the look (palette) of the presenting window,
// goes through windowCustomizer and is ordered by place. A presenting controller whose view is in no
// window gets the window made and styled but attached to nothing (and so not shown).
// Dismissal detaches the window and closes it; the presented view stays with its controller.
class ChildWindowAnimator : public PresentationAnimator {
public:
    ChildWindowAnimator();

    std::function<void(QWidget* window)> windowCustomizer;
    WindowOrdering place = WindowOrdering::above;
    std::function<QWidget*(PlatformViewController* presented)> windowFactory;

    void animatePresentation(PlatformViewController* presented, PlatformViewController* presenting) override;
    void animateDismissal(PlatformViewController* presented, PlatformViewController* presenting) override;

    // The default factory: a new top-level window titled as the controller, the controller's view as
    // its content, at that view's size. It goes when the controller goes.
    static QWidget* makeWindow(PlatformViewController* presented);

private:
    QPointer<QWidget> m_window; // the window made for the presentation running now
};
