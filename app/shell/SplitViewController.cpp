/*
 * Keeps three things in step for each pane: the item list, the child controllers and the widgets
 * of the splitter.
 */
#include "SplitViewController.h"

#include <QSplitter>

QWidget* SplitViewController::loadView() {
    return new QSplitter(Qt::Horizontal);
}

// The cast relies on loadView having made the view, so a view set in its place must also be a
// QSplitter.
QSplitter* SplitViewController::splitView() {
    return static_cast<QSplitter*>(view());
}

void SplitViewController::addSplitViewItem(SplitViewItem* item) {
    if (!item || !item->viewController() || m_items.contains(item)) {
        return;
    }
    PlatformViewController* controller = item->viewController();
    item->setParent(this);
    m_items.append(item);
    addChildViewController(controller);
    QSplitter* splitter = splitView();
    splitter->addWidget(controller->view());
    const int index = splitter->indexOf(controller->view());
    // A sidebar gets stretch factor 0 and can collapse; a standard pane gets 1 and cannot.
    const bool pane = item->type() != SplitViewItem::InitType::standard;
    splitter->setStretchFactor(index, pane ? 0 : 1);
    splitter->setCollapsible(index, pane);
    // Removal hides the view explicitly, so a view added again needs this to reappear.
    controller->view()->show();
}

void SplitViewController::removeSplitViewItem(SplitViewItem* item) {
    // An item that is not in this list is left untouched and undeleted.
    if (!item || !m_items.removeOne(item)) {
        return;
    }
    if (PlatformViewController* controller = item->viewController()) {
        if (controller->isViewLoaded() && controller->view()->parentWidget() == splitView()) {
            controller->view()->hide();
            controller->view()->setParent(nullptr); // the view stays with its controller
        }
        // A controller that has since moved to another parent stays there.
        if (controller->parentViewController() == this) {
            controller->removeFromParentViewController();
        }
    }
    delete item;
}

SplitViewItem*
SplitViewController::splitViewItemForViewController(const PlatformViewController* controller) const {
    for (SplitViewItem* item : m_items) {
        // An item whose controller was destroyed returns null, so the check keeps a null argument
        // from matching it.
        if (controller && item->viewController() == controller) {
            return item;
        }
    }
    return nullptr;
}
