#pragma once

// How a failed check shows the Qt values it compared. GoogleTest prints a value it has no printer for
// as its bytes ("2-byte object <43-00>"), and a QString, which it takes for a container, as a list of
// such values; with these a failure reads as text: "Zürich", QVariant(int, 7), QUrl("http://...").
// Every test source gets this header before its own code (with the test programs' precompiled headers,
// or as a forced include without them: tests/CMakeLists.txt), so every comparison of a Qt value in a
// program prints it the same way. The printers are found by argument-dependent lookup, so they live
// in the namespace of the types they print, the global one.
//
// Only Qt and the standard library are included: the header is precompiled with them.

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <concepts>
#include <ostream>

namespace TestPrinters {

template <class Value, class... Listed>
concept OneOf = (std::same_as<Value, Listed> || ...);

// A map's keys with its values: GoogleTest would print its values alone, iterating it as a container.
template <class Value> inline constexpr bool isMap = false;
template <class Key, class Mapped> inline constexpr bool isMap<QMap<Key, Mapped>> = true;
template <class Key, class Mapped> inline constexpr bool isMap<QHash<Key, Mapped>> = true;

// The Qt Core values printed here; a QStringList and the other lists print as GoogleTest's lists of
// these.
template <class Value>
concept CoreValue =
    OneOf<Value, QChar, QString, QStringView, QByteArray, QVariant, QUrl, QDateTime, QDate, QTime, QJsonValue,
          QJsonObject, QJsonArray, QJsonDocument, QPoint, QPointF, QSize, QSizeF, QRect, QRectF> ||
    isMap<Value>;

// The value as Qt's debug stream writes it: texts quoted, with what cannot be shown escaped.
template <class Value> void printThroughDebugStream(const Value& value, std::ostream* out) {
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toStdString();
}

} // namespace TestPrinters

// Preferred to GoogleTest's own PrintTo, which takes any value, as it is the more constrained.
template <TestPrinters::CoreValue Value> void PrintTo(const Value& value, std::ostream* out) {
    TestPrinters::printThroughDebugStream(value, out);
}
