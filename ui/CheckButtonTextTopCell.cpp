/*
 * Paints the indicator and the label separately, each from its own copy of the style option, so
 * that moving one rectangle leaves the other alone.
 */
#include "CheckButtonTextTopCell.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CheckButtonTextTopCell::CheckButtonTextTopCell(const QString& title, QWidget* parent)
    : QCheckBox(title, parent) {}

QRectF CheckButtonTextTopCell::titleRectForBounds(const QRectF& bounds, const QRectF& baseTitleRect,
                                                  qreal titleHeight) {
    QRectF moved = baseTitleRect;
    // With bounds at 0 of height 40 and a title of 16, the top becomes -12. The rectangle then
    // spans -12 to 28, and a title centred in it fills 0 to 16.
    moved.moveTop(bounds.y() - (bounds.height() - titleHeight) / 2);
    return moved;
}

void CheckButtonTextTopCell::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect base = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const qreal titleHeight = option.fontMetrics.height();
    // The base centres the title in its rectangle; moving the rectangle puts the title at the top.
    const QRectF title =
        titleRectForBounds(QRectF(rect()), QRectF(base.x(), 0, base.width(), height()), titleHeight);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Centres the indicator on the title's line: heights 16 and 12 give a top of 2.
    indicator.rect.moveTop(int((titleHeight - indicator.rect.height()) / 2));
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    QStyleOptionButton label = option;
    label.rect = title.toAlignedRect();
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);
}
