#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Reads and writes property lists (XML or binary in, XML out) as QVariant trees.
// Types map one to one: Boolean <-> bool, integer <-> qint64, real <-> double, string <-> QString,
// date <-> QDateTime (UTC), data <-> QByteArray, array <-> QVariantList, dictionary <-> QVariantMap.
namespace PropertyList {

// The root value, or nothing when the bytes are not a property list.
std::optional<QVariant> fromBytes(const QByteArray& bytes);

// The root value of the file, or nothing when it cannot be read or parsed.
std::optional<QVariant> fromFile(const QString& path);

// XML text of the value; nothing when the tree holds a type a property list cannot store.
std::optional<QByteArray> toXml(const QVariant& value);

} // namespace PropertyList
