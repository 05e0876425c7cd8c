/*
 * Both directions go through one swap with the controllers exchanged and the two flags trading
 * places, so unwinding undoes what performing did.
 */
#include "SplitViewSegue.h"

#include "SplitViewController.h"

void SplitViewSegue::perform() {
    swap(sourceController(), destinationController(), replace, true);
}

void SplitViewSegue::unwind() {
    // With replace false, perform() only adds and unwind() only removes; with replace true, each
    // does both.
    swap(destinationController(), sourceController(), true, replace);
}

void SplitViewSegue::swap(PlatformViewController* leaving, PlatformViewController* coming, bool removeItem,
                          bool addItem) {
    if (!leaving || !coming) {
        return;
    }
    // The leaving controller's parent decides, so unwinding needs the destination still inside a
    // split view.
    auto* split = qobject_cast<SplitViewController*>(leaving->parentViewController());
    if (!split) {
        return;
    }
    if (removeItem) {
        SplitViewItem* item = split->splitViewItemForViewController(leaving);
        if (!item && !split->splitViewItems().isEmpty()) {
            item = split->splitViewItems().constLast();
        }
        split->removeSplitViewItem(item);
    }
    if (addItem) {
        split->addSplitViewItem(SplitViewItem::make(coming, splitViewType));
    }
}
