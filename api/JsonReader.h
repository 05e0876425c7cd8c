#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

// Reads JSON text straight into QVariant values: objects as QVariantMap, arrays as QVariantList,
// numbers with a whole value that fits 64 bits as qlonglong, other numbers as double, null as a
// QVariant holding nullptr. It accepts and answers exactly what QJsonDocument::fromJson followed by
// QJsonValue::toVariant does (same strings, same numbers, the last of duplicate keys, the same
// nesting limit), in one pass: going through a QJsonDocument first cost more than the import of
// the catalogue it was read for. Any single value is accepted at the top level, with white space
// around it.
class JsonReader {
public:
    // The value of the text; nothing when the text is not exactly one JSON value.
    static std::optional<QVariant> read(QByteArrayView text);

private:
    explicit JsonReader(QByteArrayView text);

    bool readValue(QVariant& value);
    bool readObject(QVariant& value);
    bool readArray(QVariant& value);
    // The elements of an object or an array, each read by readElement, up to the closing bracket.
    template <class ReadElement> bool readElements(char close, ReadElement readElement);
    bool readString(QString& text);
    bool readEscapedString(const char* start, QString& text);
    bool readKey(QString& key);
    bool readNumber(QVariant& value);
    bool readLiteral(const char* literal, QVariant value, QVariant& out);
    void skipSpace();

    const char* m_at;
    const char* m_end;
    int m_depth = 0;
    // Keys repeat in every row of a list: one shared text per distinct key.
    QHash<QByteArray, QString> m_keys;
};
