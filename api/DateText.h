#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Date texts written by hand in ASCII digits, whatever the user's locale, with the date-field
// letters of Unicode date patterns: y/yy/yyyy year, M/MM month (MMM/MMMM English names), d/dd day,
// H/HH 24-hour, h/hh 12-hour (01-12, no AM/PM marker unless the pattern has "a"), m/mm, s/ss,
// S... fraction of a second, a AM/PM, EEE/EEEE English weekday, 'quoted' literals.
// The week-based year "Y" is written as the calendar year: the week year gives wrong texts in
// the last days of December and the first days of January.
namespace DateText {

QString format(const QDateTime& dateTime, const QString& pattern);

// Reads "yyyy-MM-dd HH:mm:ss" in UTC; nothing when the text has another shape or no such instant.
std::optional<QDateTime> parseUtc(const QString& text);

} // namespace DateText
