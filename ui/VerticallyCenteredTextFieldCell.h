#pragma once

#include <QLineEdit>
#include <QRectF>

// A text field whose text is drawn in its rectangle adjusted by the font's height: the rectangle
// grows by d = floor((height - font height) / 2) at the top and at the bottom (shrinks when lower
// than the font), which keeps the text vertically centred on the field.
class VerticallyCenteredTextFieldCell : public QLineEdit {
    Q_OBJECT
public:
    explicit VerticallyCenteredTextFieldCell(QWidget* parent = nullptr);

    // The rectangle the text is drawn in, for the field's font.
    QRectF drawingRectForBounds(const QRectF& bounds) const;
    // The same for a font of that height (ascent plus descent).
    static QRectF adjustedRect(const QRectF& bounds, qreal fontHeight);
};
