#pragma once

#include "SplitViewItem.h"
#include "StoryboardSegue.h"

// Shows the destination as an item of the split view that holds the source: with replace, the
// source's item (or, when the source has none, the last item) makes room for it. unwind() reverses
// it: the destination's item (or the last) goes and, with replace, the source comes back.
class SplitViewSegue : public StoryboardSegue {
    Q_OBJECT
public:
    using StoryboardSegue::StoryboardSegue;

    SplitViewItem::InitType splitViewType = SplitViewItem::InitType::standard;
    bool replace = true;

    void perform() override;
    void unwind();

private:
    // Takes out the item of the controller inside its split-view parent, or the last item, and
    // appends one for the other controller when asked; nothing when the parent is no split view.
    void swap(PlatformViewController* leaving, PlatformViewController* coming, bool removeItem, bool addItem);
};
