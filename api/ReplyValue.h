#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Type-checked reads of the values of a reply's JSON (objects as QVariantMap): a value of another
// type counts as absent, never as a converted value. JSON has one kind of number, so an integer is
// any number with a whole value; a Boolean is a JSON true or false, or the numbers 0 and 1 (the
// back end sends its "i"-prefixed flags as numbers).
namespace ReplyValue {

std::optional<QString> text(const QVariant& value);
std::optional<qint64> integer(const QVariant& value);
std::optional<bool> boolean(const QVariant& value);
std::optional<QVariantMap> object(const QVariant& value);

} // namespace ReplyValue
