#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The Boolean under the key of a sheet's options; none when the options, the key or a Boolean
// value is missing.
inline std::optional<bool> sheetOption(const std::optional<QVariantMap>& options, const QString& key) {
    if (!options) {
        return std::nullopt;
    }
    const auto found = options->constFind(key);
    if (found == options->constEnd() || found->typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return found->toBool();
}
