#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The value forms of the analytics properties.
namespace AnalyticsValueForms {

// Seconds rounded to two decimals, halves away from zero. The rounding is decided on the exact
// decimal expansion of the binary number, so 1.005 (stored as 1.00499...) gives 1.0 and 1.235
// (stored as 1.23500...01) gives 1.24. A result that is not a finite number is the integer 0.
QVariant durationNumber(double seconds);

// The shortest decimal text that reads back as the same number, with ".0" for a whole number
// ("42.0", "12.34", "125.68"). The integer form of durationNumber() is written as an integer.
QString durationText(double seconds);
QString durationText(const QVariant& durationNumber);

// Exactly "true" or "false".
QString booleanText(bool value);

// The start of the current UTC day in seconds since 1970-01-01 00:00 UTC, written "%f" (six
// decimals): the same text for every event of one UTC day.
QString utcDayStartText(const QDateTime& now = QDateTime::currentDateTimeUtc());

// Seconds from start to end (negative when end lies before start).
double secondsBetween(const QDateTime& start, const QDateTime& end);

} // namespace AnalyticsValueForms
