/*
 * Flips a collapsible item between open and closed, moving its body and header together so that
 * both match the stored state.
 */
#include "StackItemContainer.h"

std::optional<StackItemContainer::DisclosureState> StackItemContainer::stateFromRaw(int raw) {
    switch (raw) {
    case 0:
        return DisclosureState::open;
    case 1:
        return DisclosureState::closed;
    default:
        return std::nullopt;
    }
}

void StackItemContainer::toggle() {
    if (state == DisclosureState::closed) {
        body->show(true);
        header->setSeparatorHidden(false);
        header->setButtonOn(true);
        state = DisclosureState::open;
    } else {
        body->hide(true);
        header->setSeparatorHidden(true);
        header->setButtonOn(false);
        state = DisclosureState::closed;
    }
    // Comes after the state change, so the header is told the new state: true once the item has
    // closed.
    header->updateDisclosure(state == DisclosureState::closed);
}
