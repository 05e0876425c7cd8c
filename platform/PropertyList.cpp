/*
 * Converts between property-list bytes and QVariant trees by way of libplist nodes. Reading parses
 * the bytes into a node tree and walks it with the recursive toVariant; writing builds nodes with
 * fromVariant and prints them as XML. Either direction gives up on the whole tree when one value
 * deep inside cannot be converted, so a caller gets no partial result. The root belongs to
 * fromBytes or toXml, which free it once the result is copied out.
 */
#include "PropertyList.h"

#include "BinaryPropertyListKeys.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <plist/plist.h>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// plist_t is a void pointer, so unique_ptr needs this to free it; plist_free releases the node
// with everything below it.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// libplist keeps a date as a double count of seconds, but its date accessors pass the seconds through
// a 32-bit integer, which folds every date after 2069 (or before 1933) by 2^32 seconds. The binary
// form carries the double whole, so dates cross into and out of the library through it.
constexpr uint8_t binaryDateMarker = 0x33;
constexpr qsizetype binaryFirstObject = 8; // just after "bplist00"

// The XML form writes four-digit years only: a date outside these could not be read back.
const QDateTime& earliestDate() {
    static const QDateTime earliest(QDate(1000, 1, 1), QTime(0, 0), QTimeZone::utc());
    return earliest;
}

const QDateTime& latestDate() {
    static const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    return latest;
}

// Reads the seconds of a date node by writing it as a one-object binary list and picking the
// double out of that. Nothing comes back when libplist gives no bytes or the first object is not a
// date.
std::optional<double> dateSeconds(plist_t node) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<double> seconds;
    // The object takes a marker byte and eight bytes of double, so at least 8 + 9 = 17 bytes must
    // be there before they are read.
    if (length >= binaryFirstObject + 9 && uint8_t(bytes[binaryFirstObject]) == binaryDateMarker) {
        // The format stores the double big-endian. The bits are swapped as an integer and then
        // copied over, since converting the integer would change the value.
        const quint64 bits = qFromBigEndian<quint64>(bytes + binaryFirstObject + 1);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        seconds = value;
    }
    plist_to_bin_free(bytes);
    return seconds;
}

// The counterpart of dateSeconds: has libplist parse a 50-byte list made by hand (8 header, 9
// date, 1 offset, 32 trailer). The caller owns the node, which stays null if the parse fails.
plist_t newDate(double seconds) {
    // A one-object binary property list: header, the date, a one-entry offset table, the trailer.
    QByteArray bytes("bplist00");
    bytes.append(char(binaryDateMarker));
    const quint64 bits = [seconds] {
        quint64 value = 0;
        std::memcpy(&value, &seconds, sizeof value);
        return qToBigEndian(value);
    }();
    bytes.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    bytes.append(char(binaryFirstObject)); // offset table: the date's offset
    QByteArray trailer(32, '\0');
    trailer[6] = 1;  // offset width
    trailer[7] = 1;  // object reference width
    trailer[15] = 1; // one object; the top object is the first
    // The offset table starts at 8 + 9 = 17. The trailer's counts and offsets are eight bytes
    // big-endian, so small values sit in the last byte.
    trailer[31] = char(binaryFirstObject + 9);
    bytes.append(trailer);
    plist_t node = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &node);
    return node;
}

// Gives nothing for a node type without a QVariant form, and the containers pass that up at once.
// The node stays the caller's; the values are copied out of it.
std::optional<QVariant> toVariant(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        // libplist keeps negative integers as their two's complement bit pattern.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        const auto seconds = dateSeconds(node);
        const double earliest = double(referenceDate().secsTo(earliestDate()));
        const double latest = double(referenceDate().secsTo(latestDate()));
        // NaN would slip through both range tests, hence the separate check for finite values. A
        // date out of range refuses the whole list here, whereas fromVariant clamps it.
        if (!seconds || !std::isfinite(*seconds) || *seconds < earliest || *seconds > latest) {
            return std::nullopt;
        }
        // Rounded to whole milliseconds, the resolution of QDateTime: 1.2344 seconds become 1234
        // ms.
        return QVariant(referenceDate().addMSecs(std::llround(*seconds * 1000)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = toVariant(plist_array_get_item(node, i));
            if (!item) {
                return std::nullopt;
            }
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A missing value marks the end of the dictionary. The key is a copy to be freed on
            // each round, while the value stays the dictionary's own.
            if (!value) {
                free(key);
                break;
            }
            auto item = toVariant(value);
            const QString name = QString::fromUtf8(key);
            free(key);
            if (!item) {
                free(iter);
                return std::nullopt;
            }
            map.insert(name, *item);
        }
        free(iter);
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// Builds a node tree that the caller must free, or returns null for a type without a counterpart,
// an invalid QVariant included.
plist_t fromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QDateTime: {
        // An invalid date is written as the reference date, one out of range as the nearest end.
        const QDateTime given = value.toDateTime();
        const QDateTime date =
            given.isValid() ? std::clamp(given, earliestDate(), latestDate()) : referenceDate();
        // Milliseconds are kept as a fraction: 1500 ms after the reference date is written as 1.5.
        return newDate(double(referenceDate().msecsTo(date)) / 1000);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList()) {
            plist_t node = fromVariant(item);
            if (!node) {
                // Nodes appended so far belong to the array, so freeing it frees them as well.
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = fromVariant(it.value());
            if (!node) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace PropertyList {

std::optional<QVariant> fromBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    // Checked before libplist is given the bytes; a refusal looks to the caller like bytes that do
    // not parse.
    if (!BinaryPropertyListKeys::safeToWalk(bytes)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) {
        return std::nullopt;
    }
    PlistPtr owner(root);
    return toVariant(root);
}

std::optional<QVariant> fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return fromBytes(file.readAll());
}

std::optional<QByteArray> toXml(const QVariant& value) {
    plist_t root = fromVariant(value);
    if (!root) {
        return std::nullopt;
    }
    PlistPtr owner(root);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) {
        return std::nullopt;
    }
    // Copied because the buffer is libplist's and goes back through its own free function.
    QByteArray bytes(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return bytes;
}

} // namespace PropertyList
