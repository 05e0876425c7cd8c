/*
 * Builds percent-encoded text for requests, either a whole URL text or single keys and values
 * joined into a list. Both encodings work on UTF-8 bytes and differ in the set of characters left
 * alone: "&" and "=" survive in a URL text but are encoded inside a component, where they would
 * split the item.
 */
#include "UrlEncoding.h"

#include <QLocale>

namespace UrlEncoding {

namespace {

// Letters, digits and "-._~" are never encoded by QByteArray::toPercentEncoding; these are the other
// characters each encoding leaves as they are.
const QByteArray kQueryAlsoAllowed = QByteArrayLiteral("!$&'()*+,/:;=?@");
const QByteArray kComponentAlsoAllowed = QByteArrayLiteral("/?");

std::optional<QString> valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        // Written out because QVariant's own text for a Boolean is "true" or "false".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back as the same double: 0.1 stays "0.1", without trailing
        // digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> encodeURLText(const QString& text) {
    if (!text.isValidUtf16()) {
        return std::nullopt;
    }
    // Text that is already encoded is encoded again: "%20" becomes "%2520".
    return text.toUtf8().toPercentEncoding(kQueryAlsoAllowed);
}

QByteArray encodeComponent(const QString& text) {
    return text.toUtf8().toPercentEncoding(kComponentAlsoAllowed);
}

std::optional<QByteArray> encodeParameters(const QVariantMap& parameters) {
    QByteArray out;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const auto value = valueText(it.value());
        if (!value) {
            // One value without a text form voids the whole list, so no request goes out with a
            // parameter silently left out.
            return std::nullopt;
        }
        // Each item adds at least its "=", so a non-empty buffer means an item came before. A true
        // under a and "x y" under b give "a=1&b=x%20y".
        if (!out.isEmpty()) {
            out.append('&');
        }
        out.append(encodeComponent(it.key()));
        out.append('=');
        out.append(encodeComponent(*value));
    }
    return out;
}

} // namespace UrlEncoding
