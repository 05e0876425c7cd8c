#pragma once

#include "StoryboardSegue.h"

// Dismisses its source: by the controller that presented it, or, presented by none, by itself.
class DismissSegue : public StoryboardSegue {
    Q_OBJECT
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};
