#pragma once

#include <QLineEdit>
#include <QRectF>

// A text field whose title rectangle is centred vertically on the text's height: its top edge moves
// down to (bounds height - text height) / 2, its bottom edge stays.
class CustomTextFieldCell : public QLineEdit {
    Q_OBJECT
public:
    explicit CustomTextFieldCell(QWidget* parent = nullptr);

    static QRectF titleRectForBounds(const QRectF& bounds, const QRectF& baseTitleRect, qreal textHeight);
};
