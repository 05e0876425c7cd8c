#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// The two percent-encodings of the transport.
namespace UrlEncoding {

// Percent-encodes a URL text with the URL-query allowed set (letters, digits and
// "!$&'()*+,-./:;=?@_~"): every other character, "%" included, becomes %XX of its UTF-8 bytes.
// Nothing for text that is not valid UTF-16 (a lone surrogate).
std::optional<QByteArray> encodeURLText(const QString& text);

// One key or value of a query string or form body: the URL-query allowed set minus the general
// delimiters ":#[]@" and the sub-delimiters "!$&'()*+,;=". A Base64 text keeps its "/" and has
// "+" written as %2B and "=" as %3D.
QByteArray encodeComponent(const QString& text);

// "key=value" items joined by "&" in ascending key order; an empty dictionary gives an empty
// text. Values may be texts, Booleans ("1"/"0") or numbers; nothing for any other value.
std::optional<QByteArray> encodeParameters(const QVariantMap& parameters);

} // namespace UrlEncoding
