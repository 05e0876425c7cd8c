#pragma once

#include "PlatformViewController.h"
#include "SplitViewItem.h"

#include <QList>

class QSplitter;

// A controller whose view lays its items' views side by side (a QSplitter). The controller of an
// added item becomes a child of this one; a removed item's controller leaves the children and its
// view leaves the split view (both stay with whoever owns the controller).
class SplitViewController : public PlatformViewController {
    Q_OBJECT
public:
    using PlatformViewController::PlatformViewController;

    QList<SplitViewItem*> splitViewItems() const { return m_items; }
    // Appends the item (this controller takes it); nothing for an item without a controller.
    void addSplitViewItem(SplitViewItem* item);
    // Takes the item out and deletes it; nothing for an item of another split view.
    void removeSplitViewItem(SplitViewItem* item);
    // The item showing that controller, or none.
    SplitViewItem* splitViewItemForViewController(const PlatformViewController* controller) const;

    QSplitter* splitView();

protected:
    QWidget* loadView() override;

private:
    QList<SplitViewItem*> m_items;
};
