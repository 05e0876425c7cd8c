#pragma once

#include <QList>
#include <QString>
#include <optional>

// The default purpose the user chooses in the settings ("selected_mood_type"); the raw values are
// the texts stored in the defaults store. Core type: the settings screen writes it and the main
// content reads it to choose its first menu row.
enum class MoodTypes {
    MoodSmartConnect, // "Smart Connect"
    MoodDownload,     // "Secure Download"
    MoodStreaming,    // "Streaming"
    MoodUnblocking,   // "Unblocking"
};

// Every case, in the order above (the order of the settings' purpose list).
const QList<MoodTypes>& allMoodTypes();

// The purpose of a stored text, compared exactly (case-sensitive); none for any other text.
std::optional<MoodTypes> moodTypeFromRawValue(const QString& rawValue);
QString rawValue(MoodTypes mood);
