/*
 * Swaps the content of the window that holds the shown view; perform and unwind share one routine
 * with the two controllers exchanged.
 */
#include "ReplaceWindowContentSegue.h"

#include "PlatformViewController.h"
#include "WindowContent.h"

#include <QWidget>

void ReplaceWindowContentSegue::perform() {
    replace(sourceController(), destinationController());
}

void ReplaceWindowContentSegue::unwind() {
    replace(destinationController(), sourceController());
}

void ReplaceWindowContentSegue::replace(PlatformViewController* shown, PlatformViewController* coming) {
    // Asking isViewLoaded first keeps view() from building a view just to find it in no window.
    if (!shown || !coming || !shown->isViewLoaded()) {
        return;
    }
    QWidget* window = WindowContent::windowOf(shown->view());
    if (!window) {
        return;
    }
    if (copyFrame) {
        coming->view()->setGeometry(shown->view()->geometry());
    }
    WindowContent::setContentViewController(window, coming);
}
