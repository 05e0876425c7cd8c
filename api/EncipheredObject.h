#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// A JSON object carried enciphered in a reply member: the Base64 text of the payload cipher
// (CryptoHelper) of its JSON text, as in the token record and the global configuration.
namespace EncipheredObject {

// The object; nothing when the member is missing or empty, is not text, cannot be deciphered or
// does not hold a JSON object, and problem then says which (e.g. "cannot be deciphered"), never
// what the member holds.
std::optional<QVariantMap> read(const QVariant& member, QString* problem);

} // namespace EncipheredObject
