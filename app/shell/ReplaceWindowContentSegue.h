#pragma once

#include "StoryboardSegue.h"

// Makes the destination the content of the window the source is shown in; with copyFrame the
// destination's view first takes the source view's frame, so the window keeps its size. unwind()
// puts the source back the same way. Nothing when the view is in no window.
class ReplaceWindowContentSegue : public StoryboardSegue {
    Q_OBJECT
public:
    using StoryboardSegue::StoryboardSegue;

    bool copyFrame = false;

    void perform() override;
    void unwind();

private:
    void replace(PlatformViewController* shown, PlatformViewController* coming);
};
