#include "SelectionIds.h"

#include "api/Int16Value.h"

#include <QString>
#include <limits>

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An optional sign followed by at least one ASCII digit, and nothing else.
std::optional<qint16> int16FromDecimalText(const QString& text) {
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        start = 1;
    }
    if (start == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!isAsciiDigit(text.at(i))) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10); // fails beyond 64 bits
    if (!ok || number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return static_cast<qint16>(number);
}

} // namespace

namespace SelectionIds {

std::optional<qint16> countryId(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QString) {
        return int16FromDecimalText(stored.toString());
    }
    return int16Value(stored);
}

std::optional<qint16> channelId(const QVariant& stored) {
    return int16Value(stored);
}

} // namespace SelectionIds
