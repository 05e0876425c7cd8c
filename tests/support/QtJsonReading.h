#pragma once

// How the transport read a reply body before it had a JSON reader of its own; JsonReader must give
// exactly this, and the reader's test and fuzz target hold it to it.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>
#include <optional>

// Qt takes only an array or an object at the top level: the body goes inside an array, and exactly
// one element must come out.
inline std::optional<QVariant> qtJsonReading(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        return std::nullopt;
    }
    return document.array().first().toVariant();
}
