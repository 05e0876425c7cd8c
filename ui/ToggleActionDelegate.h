#pragma once

// Told the new state of a MacToggle after every switch animation.
class ToggleActionDelegate {
public:
    virtual ~ToggleActionDelegate() = default;
    virtual void toggleDidChange(bool isOn) = 0;
};
