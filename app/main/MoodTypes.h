#pragma once

#include <QString>
#include <optional>

// The default purpose the user chooses in the settings ("selected_mood_type"); the raw values are
// the texts stored in the defaults store.
enum class MoodTypes {
    SmartConnect,   // "Smart Connect"
    SecureDownload, // "Secure Download"
    Streaming,      // "Streaming"
    Unblocking,     // "Unblocking"
};

// The purpose of a stored text; none for any other text.
std::optional<MoodTypes> moodTypeFromRawValue(const QString& rawValue);
QString rawValue(MoodTypes mood);
