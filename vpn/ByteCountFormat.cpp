#include "ByteCountFormat.h"

#include <QByteArray>
#include <QLocale>
#include <array>

namespace {

constexpr std::array<const char*, 5> kUnitTexts{"B", "KB", "MB", "GB", "TB"};

ScaledByteCount scaled(quint64 count) {
    const double value = double(count);
    int unit = 0;
    double divisor = 1.0;
    // Thresholds are the exact powers 2^10 .. 2^40, compared on the integer count.
    while (unit + 1 < int(kUnitTexts.size()) && count >= (quint64(1) << (10 * (unit + 1)))) {
        ++unit;
        divisor *= 1024.0;
    }
    return {unit, value / divisor};
}

// Adds one to the last digit of a text of decimal digits, carrying leftwards.
void incrementDigits(QByteArray& digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

// A non-negative number with at most maxFraction fraction digits, rounded half to even, trailing
// zero digits dropped. Rounding works on the number's shortest decimal form (the digits that read
// back as the same double), so a value printed as 1.125 is a tie and becomes 1.12.
QString decimalText(double value, int maxFraction, const QLocale& locale) {
    const QByteArray shortest = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf('.');
    QByteArray integer = point < 0 ? shortest : shortest.left(point);
    QByteArray fraction = point < 0 ? QByteArray() : shortest.mid(point + 1);

    if (fraction.size() > maxFraction) {
        const QByteArray dropped = fraction.mid(maxFraction);
        fraction.truncate(maxFraction);
        bool roundUp = dropped[0] > '5';
        if (dropped[0] == '5') {
            const bool exactHalf = dropped.mid(1).count('0') == dropped.size() - 1;
            const char lastKept = fraction.isEmpty() ? integer.back() : fraction.back();
            roundUp = !exactHalf || (lastKept - '0') % 2 == 1;
        }
        if (roundUp) {
            QByteArray digits = integer + fraction;
            incrementDigits(digits);
            integer = digits.left(digits.size() - fraction.size());
            fraction = digits.right(fraction.size());
        }
    }
    while (!fraction.isEmpty() && fraction.back() == '0') {
        fraction.chop(1);
    }
    QString text = QString::fromLatin1(integer);
    if (!fraction.isEmpty()) {
        text += locale.decimalPoint() + QString::fromLatin1(fraction);
    }
    return text;
}

QString byteText(quint64 count, const QLocale& locale) {
    const ScaledByteCount scaledCount = scaled(count);
    QString number = decimalText(scaledCount.value, 2, locale);
    if (number.isEmpty()) {
        number = QStringLiteral("0");
    }
    return number + QLatin1Char(' ') + QLatin1String(kUnitTexts[scaledCount.unitIndex]);
}

} // namespace

std::pair<ScaledByteCount, ScaledByteCount> scaleByteCount(quint64 a, quint64 b) {
    return {scaled(a), scaled(b)};
}

std::pair<QString, QString> formatTransferredBytes(quint64 bitsIn, quint64 bitsOut) {
    const QLocale locale; // the user's current locale
    return {byteText(bitsOut, locale), byteText(bitsIn, locale)};
}
