/*
 * Centres the text vertically and computes its drawing rectangle from the font's ascent and
 * descent, leaving out the leading.
 */
#include "VerticallyCenteredTextFieldCell.h"

#include <QFontMetricsF>
#include <cmath>

VerticallyCenteredTextFieldCell::VerticallyCenteredTextFieldCell(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRectF VerticallyCenteredTextFieldCell::adjustedRect(const QRectF& bounds, qreal fontHeight) {
    // Height 40 with font 17 gives floor(11.5) = 11, so 62 in all; height 10 gives floor(-3.5) =
    // -4, so 2.
    const qreal d = std::floor((bounds.height() - fontHeight) / 2);
    return bounds.adjusted(0, -d, 0, d);
}

QRectF VerticallyCenteredTextFieldCell::drawingRectForBounds(const QRectF& bounds) const {
    const QFontMetricsF metrics(font());
    return adjustedRect(bounds, metrics.ascent() + metrics.descent());
}
