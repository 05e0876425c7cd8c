/*
 * Maps each purpose to its stored text and back through one table, whose row order is also the
 * order of the list of cases.
 */
#include "MoodTypes.h"

#include <array>
#include <utility>

namespace {

// A new purpose needs a row here and a larger array size; without the row it is missing from the
// list and its raw value is empty. Changing a text makes values stored under the old one
// unrecognised.
const std::array<std::pair<MoodTypes, const char*>, 4> kRawValues{{
    {MoodTypes::MoodSmartConnect, "Smart Connect"},
    {MoodTypes::MoodDownload, "Secure Download"},
    {MoodTypes::MoodStreaming, "Streaming"},
    {MoodTypes::MoodUnblocking, "Unblocking"},
}};

} // namespace

const QList<MoodTypes>& allMoodTypes() {
    static const QList<MoodTypes> cases = [] {
        QList<MoodTypes> list;
        for (const auto& [mood, text] : kRawValues) {
            list.append(mood);
        }
        return list;
    }();
    return cases;
}

std::optional<MoodTypes> moodTypeFromRawValue(const QString& rawValue) {
    for (const auto& [mood, text] : kRawValues) {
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
    // Reached only for a value that has no row in the table.
    return QString();
}
