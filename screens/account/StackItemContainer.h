#pragma once

#include <functional>
#include <optional>

class PlatformViewController;

// The body of a collapsible item: the part that opens and closes.
class StackItemBody {
public:
    virtual ~StackItemBody() = default;
    virtual PlatformViewController* viewController() = 0;
    virtual void show(bool animated) = 0;
    virtual void hide(bool animated) = 0;
};

// The header of a collapsible item: the title with its show/hide button.
class StackItemHeader {
public:
    virtual ~StackItemHeader() = default;
    virtual PlatformViewController* viewController() = 0;
    virtual const std::function<void()>& disclose() const = 0;
    virtual void setDisclose(std::function<void()> disclose) = 0;
    // closed: the item is closed now (separator hidden, button off).
    virtual void updateDisclosure(bool closed) = 0;
    virtual void setSeparatorHidden(bool hidden) = 0;
    virtual void setButtonOn(bool on) = 0;
};

// The owner of the stack of collapsible items (the help screen).
class StackItemHost {
public:
    virtual ~StackItemHost() = default;
};

// One collapsible item: its header, its body and whether it is open. The body's controller makes
// the container and keeps it; the header and body are not owned here.
class StackItemContainer {
public:
    enum class DisclosureState : int { open = 0, closed = 1 };
    // The state of a raw value; none for any value but 0 and 1.
    static std::optional<DisclosureState> stateFromRaw(int raw);

    StackItemContainer(StackItemHeader* itemHeader, DisclosureState itemState, StackItemBody* itemBody)
        : header(itemHeader)
        , state(itemState)
        , body(itemBody) {}

    StackItemHeader* header;
    DisclosureState state;
    StackItemBody* body;

    // Opens a closed item and closes an open one, animated; the header's separator and button
    // follow.
    void toggle();
};
