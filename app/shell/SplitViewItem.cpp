/*
 * Makes an item only for a real controller; otherwise returns null, which addSplitViewItem
 * ignores.
 */
#include "SplitViewItem.h"

SplitViewItem* SplitViewItem::make(PlatformViewController* controller, InitType type) {
    return controller ? new SplitViewItem(controller, type) : nullptr;
}
