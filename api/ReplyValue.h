#pragma once

#include "outside/text/OutsideText.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Type-checked reads of the values of a reply's JSON (objects as QVariantMap): a value of another
// type counts as absent, never as a converted value. JSON has one kind of number, so an integer is
// any number with a whole value; a Boolean is a JSON true or false, or the numbers 0 and 1 (the
// back end sends its "i"-prefixed flags as numbers).
namespace ReplyValue {

// A text as it came, which is not outside text to show: a token, a key, a time stamp. Whatever may
// be shown, stored as a name or sorted reads outsideText().
std::optional<QString> opaqueText(const QVariant& value);
// A text from outside, through the gate as the kind of text it is.
std::optional<OutsideText> outsideText(const QVariant& value, OutsideText::Kind kind);
std::optional<qint64> integer(const QVariant& value);
std::optional<bool> boolean(const QVariant& value);
std::optional<QVariantMap> object(const QVariant& value);

} // namespace ReplyValue
