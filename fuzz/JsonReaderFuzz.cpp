// The transport's JSON reader against Qt's: for any body, JsonReader::read must accept exactly what
// QJsonDocument accepts and give the very values the transport used to make of its document, down to
// the type of each number, the sign of a zero and every code unit of each text.
#include "FuzzSupport.h"
#include "api/JsonReader.h"
#include "tests/support/QtJsonReading.h"

#include <QVariantList>
#include <cstring>

namespace {

// QVariant's own comparison converts between types (1 equals 1.0, "1" equals 1): this one does not.
bool same(const QVariant& read, const QVariant& expected) {
    if (read.typeId() != expected.typeId()) {
        return false;
    }
    switch (read.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap readMap = read.toMap();
        const QVariantMap expectedMap = expected.toMap();
        if (readMap.size() != expectedMap.size()) {
            return false;
        }
        for (auto r = readMap.cbegin(), e = expectedMap.cbegin(); r != readMap.cend(); ++r, ++e) {
            if (r.key() != e.key() || !same(r.value(), e.value())) {
                return false;
            }
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList readList = read.toList();
        const QVariantList expectedList = expected.toList();
        if (readList.size() != expectedList.size()) {
            return false;
        }
        for (qsizetype i = 0; i < readList.size(); ++i) {
            if (!same(readList.at(i), expectedList.at(i))) {
                return false;
            }
        }
        return true;
    }
    case QMetaType::Double: {
        const double readNumber = read.toDouble();
        const double expectedNumber = expected.toDouble();
        return std::memcmp(&readNumber, &expectedNumber, sizeof(double)) == 0;
    }
    case QMetaType::LongLong:
        return read.toLongLong() == expected.toLongLong();
    case QMetaType::Bool:
        return read.toBool() == expected.toBool();
    case QMetaType::QString:
        return read.toString() == expected.toString();
    case QMetaType::Nullptr:
        return true;
    default:
        return false; // no other type comes out of a JSON text
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader sees the fuzzer's own buffer, exactly as long as the input, so that reading one byte
    // past its end is caught.
    const auto read = JsonReader::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto expected = qtJsonReading(FuzzSupport::bytes(data, size));
    FuzzSupport::require(read.has_value() == expected.has_value(),
                         "the reader accepts what Qt's reader accepts");
    if (read) {
        FuzzSupport::require(same(*read, *expected), "the reader gives the values Qt's reader gives");
    }
    return 0;
}
