/*
 * Reads hex text in two steps: scanHexNumber turns it into one 64-bit number, and fromHexString
 * cuts red, green and blue from its low bytes.
 */
#include "Color.h"

#include <limits>

namespace {

int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

quint64 Color::scanHexNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    // "0x" counts as a prefix only when a digit follows it; otherwise the "0" is the number.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        hexDigitValue(text[i + 2]) >= 0) {
        i += 2;
    }
    quint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) {
            break;
        }
        // Tested before the shift: a value above 0x0FFFFFFFFFFFFFFF uses its top four bits, which
        // the shift would push out. Leading zeros don't trip it, however many there are.
        if (value > (std::numeric_limits<quint64>::max() >> 4)) {
            overflow = true;
        }
        value = (value << 4) | quint64(digit);
    }
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

Color Color::fromHexString(QStringView text) {
    const quint64 number = scanHexNumber(text);
    // "F27622" gives 242, 118 and 34; "80F27622" gives the same, as its first byte is masked away.
    const int red = int((number >> 16) & 0xff);
    const int green = int((number >> 8) & 0xff);
    const int blue = int(number & 0xff);
    return Color(QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f));
}
