#include "ConnectedClockText.h"

#include <cmath>

QString connectedClockText(double elapsedSeconds) {
    constexpr qint64 secondsPerDay = 24 * 60 * 60;
    if (!std::isfinite(elapsedSeconds)) {
        elapsedSeconds = 0;
    }
    // fmod keeps the value small before it becomes an integer, whatever the span.
    double inDay = std::fmod(std::floor(elapsedSeconds), double(secondsPerDay));
    if (inDay < 0) {
        inDay += secondsPerDay;
    }
    const qint64 seconds = static_cast<qint64>(inDay);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
