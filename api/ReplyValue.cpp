/*
 * Reads single values out of a decoded reply by testing the stored type before taking the value,
 * so the text "5" is no integer and the number 5 is no text. A key missing from a map yields an
 * invalid QVariant, which fails the same tests and comes back as nothing. The Boolean reader falls
 * back on the integer reader, and so shares its number rules.
 */
#include "ReplyValue.h"

#include <cmath>
#include <limits>

namespace ReplyValue {

std::optional<QString> opaqueText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return qvariant_cast<QString>(value);
}

// The type test comes first, so the gate is handed only real texts and never a number turned into
// one.
std::optional<OutsideText> outsideText(const QVariant& value, OutsideText::Kind kind) {
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return OutsideText::admit(qvariant_cast<QString>(value), kind);
}

std::optional<qint64> integer(const QVariant& value) {
    // The exact types are read in place: every id and flag of a catalogue passes here.
    switch (value.typeId()) {
    case QMetaType::Int:
        return qvariant_cast<int>(value);
    case QMetaType::LongLong:
        return qvariant_cast<qlonglong>(value);
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    case QMetaType::Double: {
        // 2^63 is the first double above the range; every double below it converts exactly.
        const double number = value.toDouble();
        // The lower bound is itself allowed, because -2^63 is both a double and the smallest
        // qint64. Thus 3.0 gives 3, while 3.5, NaN and the infinities give nothing; the tests must
        // precede the cast, which is undefined out of range.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return qvariant_cast<bool>(value);
    }
    // Going through integer() accepts 1 in whatever number type it arrived, 1.0 included. A 2 is
    // absent rather than true.
    const auto number = integer(value);
    if (number && (*number == 0 || *number == 1)) {
        return *number == 1;
    }
    return std::nullopt;
}

std::optional<QVariantMap> object(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return value.toMap();
}

} // namespace ReplyValue
