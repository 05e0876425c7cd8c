/*
 * Formats date-times from a letter pattern and parses one fixed UTC shape, without using the
 * locale. format() walks the pattern once, copying quoted text and punctuation and handing each
 * run of equal letters to field(), which turns letter and run length into text. The date and time
 * are used as the given QDateTime holds them, with no zone conversion, so the caller picks the
 * zone beforehand.
 */
#include "DateText.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// The width is a minimum and leaves out the sign: 7 at width 2 gives "07", 2024 at width 1 stays
// "2024", and -5 at width 3 gives "-005".
QString padded(qint64 value, qsizetype width) {
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    if (digits.size() < width) {
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// Expects a valid date and time: Qt counts months and weekdays from 1, with Monday first, hence
// the "- 1" in the name lookups.
QString field(QChar letter, qsizetype count, const QDate& date, const QTime& time) {
    switch (letter.unicode()) {
    case 'y':
    case 'Y':
    case 'u':
        // Only a run of two shortens the year: for 2024, "yy" gives "24" but "y" and "yyyy" give
        // "2024".
        return count == 2 ? padded(date.year() % 100, 2) : padded(date.year(), count);
    case 'M':
    case 'L':
        if (count == 3) {
            return QString::fromLatin1(kMonths[date.month() - 1]).left(3);
        }
        if (count >= 4) {
            return QString::fromLatin1(kMonths[date.month() - 1]);
        }
        return padded(date.month(), count);
    case 'd':
        return padded(date.day(), count);
    case 'D':
        return padded(date.dayOfYear(), count);
    case 'E':
        return count >= 4 ? QString::fromLatin1(kWeekdays[date.dayOfWeek() - 1])
                          : QString::fromLatin1(kWeekdays[date.dayOfWeek() - 1]).left(3);
    case 'H':
        return padded(time.hour(), count);
    case 'h': {
        // Hours 0 and 12 both leave 0 and are written as 12; 13 becomes 1.
        const int hour = time.hour() % 12;
        return padded(hour == 0 ? 12 : hour, count);
    }
    case 'm':
        return padded(time.minute(), count);
    case 's':
        return padded(time.second(), count);
    case 'S': {
        // Fractional seconds, truncated to the number of letters.
        QString millis = padded(time.msec(), 3);
        // 45 ms is "045" first, so "SS" gives "04" and "SSSSS" gives "04500".
        return count <= 3 ? millis.left(count) : millis + QString(count - 3, QLatin1Char('0'));
    }
    case 'a':
        return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    default:
        // A letter without a meaning here is copied as often as it stood, so an unquoted "T" stays
        // "T".
        return QString(count, letter);
    }
}

} // namespace

namespace DateText {

QString format(const QDateTime& dateTime, const QString& pattern) {
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    out.reserve(pattern.size() + 8);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // '' is an apostrophe; 'text' is literal text.
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            // Inside quotes a doubled quote is an apostrophe and a single one ends the literal:
            // 'o''clock' gives o'clock.
            qsizetype j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == QLatin1Char('\'')) {
                    if (j + 1 < pattern.size() && pattern[j + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // Steps over the closing quote. Without one, the rest of the pattern was literal and
            // the outer loop ends.
            i = j + 1;
            continue;
        }
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            qsizetype count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c) {
                ++count;
            }
            out += field(c, count, date, time);
            i += count;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::optional<QDateTime> parseUtc(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // The shape admits impossible values, so ranges are tested here: 2023-02-29, hour 24 and a
    // leap second of 60 are all refused.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return QDateTime(date, QTime(hour, minute, second), QTimeZone::utc());
}

} // namespace DateText
