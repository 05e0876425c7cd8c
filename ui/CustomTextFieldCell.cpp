/*
 * A left-aligned line edit with a helper that works out a vertically centred title rectangle.
 */
#include "CustomTextFieldCell.h"

CustomTextFieldCell::CustomTextFieldCell(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRectF CustomTextFieldCell::titleRectForBounds(const QRectF& bounds, const QRectF& baseTitleRect,
                                               qreal textHeight) {
    // Bounds 30 high from 0 and text 16 high give y = 7; a title height of 30 becomes 23.
    const qreal y = bounds.y() + (bounds.height() - textHeight) / 2;
    return QRectF(baseTitleRect.x(), y, baseTitleRect.width(), baseTitleRect.height() - (y - bounds.y()));
}
