#pragma once

#include <QColor>
#include <QStringView>

// The colour type the screens make their colours on: a QColor with the hex-text factory that the
// interface code uses ("F27622", "0xF17525", "8e8e8e").
class Color : public QColor {
public:
    using QColor::QColor;
    Color(const QColor& color) // NOLINT(google-explicit-constructor): a Color is any colour
        : QColor(color) {}

    // An opaque colour from hex text. The text is scanned from its start for one unsigned 64-bit
    // hexadecimal number: leading white space and line ends are skipped, an optional "0x" or "0X" is
    // allowed, then digits are read up to the first other character. No digit gives 0 (black); more
    // than 64 bits give all bits set. Only the low 24 bits count (red, green, blue); no shorthand such
    // as "fff" is expanded and a leading "#" reads no digit.
    static Color fromHexString(QStringView text);

    // The number the scan reads (exposed for the parser's own tests).
    static quint64 scanHexNumber(QStringView text);
};
