/*
 * Moves gated text between typed keys and the defaults store, applying the key's own kind on
 * reading.
 */
#include "OutsideTextKeys.h"

namespace DefaultsKeys {

std::optional<OutsideText> OutsideTextKey::value(const UserDefaults& defaults) const {
    // Checked first because toString would also turn a stored number into text.
    if (!defaults.holdsString(name())) {
        return std::nullopt;
    }
    return OutsideText::admit(defaults.object(name()).toString(), m_kind);
}

void OutsideTextKey::set(const OutsideText& value, UserDefaults& defaults) const {
    defaults.set(name(), value.rawString());
}

void OutsideTextKey::set(const std::optional<OutsideText>& value, UserDefaults& defaults) const {
    if (value) {
        set(*value, defaults);
    } else {
        remove(defaults);
    }
}

} // namespace DefaultsKeys
