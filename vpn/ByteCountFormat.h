#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>

// The traffic texts of the connected screen, such as "1.5 MB".

// A count in its unit: unitIndex 0 "B", 1 "KB", 2 "MB", 3 "GB", 4 "TB" (steps of 1024), and the
// count in that unit.
struct ScaledByteCount {
    int unitIndex = 0;
    double value = 0.0;

    friend bool operator==(const ScaledByteCount&, const ScaledByteCount&) = default;
};

// Each of the two counts in its own unit: the largest unit in which it is at least 1.
std::pair<ScaledByteCount, ScaledByteCount> scaleByteCount(quint64 a, quint64 b);

// The texts of the totals, SENT FIRST: (text of bitsOut, text of bitsIn), as the screen shows
// upload before download. A text is the scaled count with at most two fraction digits, rounded
// half to even after the unit is chosen (1048575 gives "1024 KB"), trailing zeros dropped, the
// decimal separator of the current locale and no grouping, then a space and the unit.
std::pair<QString, QString> formatTransferredBytes(quint64 bitsIn, quint64 bitsOut);
