/*
 * Converts between purposes and their stored texts through one table, so both directions agree.
 */
#include "MoodTypes.h"

#include <array>
#include <utility>

namespace {

// A new purpose needs its pair here and a larger array size.
const std::array<std::pair<MoodTypes, const char*>, 4> kRawValues{{
    {MoodTypes::SmartConnect, "Smart Connect"},
    {MoodTypes::SecureDownload, "Secure Download"},
    {MoodTypes::Streaming, "Streaming"},
    {MoodTypes::Unblocking, "Unblocking"},
}};

} // namespace

std::optional<MoodTypes> moodTypeFromRawValue(const QString& rawValue) {
    for (const auto& [mood, text] : kRawValues) {
        // The match is exact, including case: "streaming" gives none.
        if (rawValue == QLatin1String(text)) {
            return mood;
        }
    }
    return std::nullopt;
}

QString rawValue(MoodTypes mood) {
    for (const auto& [known, text] : kRawValues) {
        if (known == mood) {
            return QString::fromLatin1(text);
        }
    }
    return QString();
}
