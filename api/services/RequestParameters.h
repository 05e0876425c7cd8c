#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The request-dictionary builders of the input models: a field that is not set adds no key (no
// empty value, no null); a field that is set, even to an empty text, adds its value.
namespace RequestParameters {

inline void add(QVariantMap& parameters, const QString& key, const std::optional<QString>& value) {
    if (value) {
        parameters.insert(key, *value);
    }
}

inline void add(QVariantMap& parameters, const QString& key, const std::optional<qint64>& value) {
    if (value) {
        parameters.insert(key, QVariant::fromValue<qint64>(*value));
    }
}

} // namespace RequestParameters
