#include "UrlEncoding.h"

#include <QLocale>

namespace UrlEncoding {

namespace {

bool isAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isQueryAllowed(char c) {
    return isAlphanumeric(c) || QByteArrayView("!$&'()*+,-./:;=?@_~").contains(c);
}

bool isComponentAllowed(char c) {
    return isAlphanumeric(c) || QByteArrayView("-._~/?").contains(c);
}

template <typename Allowed> QByteArray percentEncode(const QByteArray& utf8, Allowed allowed) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (allowed(c)) {
            out.append(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0f]);
        }
    }
    return out;
}

std::optional<QString> valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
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
    return percentEncode(text.toUtf8(), isQueryAllowed);
}

QByteArray encodeComponent(const QString& text) {
    return percentEncode(text.toUtf8(), isComponentAllowed);
}

std::optional<QByteArray> encodeParameters(const QVariantMap& parameters) {
    QByteArray out;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const auto value = valueText(it.value());
        if (!value) {
            return std::nullopt;
        }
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
