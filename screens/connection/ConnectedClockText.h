#pragma once

#include <QString>

// The connected screen's clock: how long the tunnel has been up, as "HH:mm:ss".

// The text the counter shows while the clock is stopped.
inline const QString kStoppedClockText = QStringLiteral("00 : 00 : 00");

// The time of day that lies the elapsed seconds after midnight GMT, as "HH:mm:ss" in ASCII digits:
// whole seconds (a fraction is dropped, towards the past), and the hours wrap to 00 after 24 hours,
// so 25 hours read "01:00:00". A negative span (a start date ahead of the clock) reads as the time
// that far before midnight.
QString connectedClockText(double elapsedSeconds);
