#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A rule that says when the rating prompt is due. The application delegate keeps a list of them
// (nothing fills it yet); only the first one is consulted, by its duration: the number of
// successful connections at which the prompt comes up.
struct FeedbackPolicy {
    std::optional<qint64> id;
    std::optional<QString> event;
    std::optional<qint64> duration;
    std::optional<qint64> time;
    std::optional<qint64> expiry;
    std::optional<QString> sAppType;
};
