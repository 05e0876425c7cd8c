#pragma once

#include "ReplyValue.h"

#include <QVariant>
#include <limits>
#include <optional>

// A signed 16-bit integer of a reply's or the catalogue's JSON: a number with a whole value from
// -32768 to 32767 (ReplyValue::integer). Anything else (a Boolean, a text, 1.5, NaN, 32768) counts
// as absent. Every id of the catalogue and of the help articles has this type.
inline std::optional<qint16> int16Value(const QVariant& value) {
    const auto number = ReplyValue::integer(value);
    if (!number || *number < std::numeric_limits<qint16>::min() ||
        *number > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return static_cast<qint16>(*number);
}
