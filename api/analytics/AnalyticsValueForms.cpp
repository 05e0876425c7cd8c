#include "AnalyticsValueForms.h"

#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <string>

namespace AnalyticsValueForms {

namespace {

// Adds one to a text of decimal digits.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QVariant durationNumber(double seconds) {
    const QVariant notANumber = QVariant::fromValue<qint64>(0);
    if (!std::isfinite(seconds)) {
        return notANumber;
    }
    // Sixty decimals hold the binary number's expansion far past the third decimal, which alone
    // decides the rounding (a double cannot lie within 1e-60 of a three-decimal value it is not).
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 60);
    if (written.ec != std::errc()) {
        return notANumber;
    }
    std::string text(buffer, written.ptr);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    std::string hundredths = text.substr(0, point) + text.substr(point + 1, 2);
    if (text[point + 3] >= '5') {
        incrementDigits(hundredths); // halves away from zero: the magnitude goes up
    }
    const std::string rounded = (negative ? "-" : "") + hundredths.substr(0, hundredths.size() - 2) + "." +
                                hundredths.substr(hundredths.size() - 2);
    double value = 0.0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), value);
    return value == 0.0 ? 0.0 : value; // no negative zero
}

QString durationText(double seconds) {
    if (!std::isfinite(seconds)) {
        return QStringLiteral("0");
    }
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString durationText(const QVariant& durationNumber) {
    if (durationNumber.typeId() == QMetaType::Double) {
        return durationText(durationNumber.toDouble());
    }
    return QString::number(durationNumber.toLongLong());
}

QString booleanText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString utcDayStartText(const QDateTime& now) {
    const QDateTime dayStart(now.toUTC().date(), QTime(0, 0), QTimeZone::utc());
    return QString::number(dayStart.toSecsSinceEpoch()) + QStringLiteral(".000000");
}

double secondsBetween(const QDateTime& start, const QDateTime& end) {
    return static_cast<double>(start.msecsTo(end)) / 1000.0;
}

} // namespace AnalyticsValueForms
