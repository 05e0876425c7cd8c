#pragma once

#include <QCheckBox>
#include <QRectF>

// A check box whose title sits at the top edge of the control instead of being centred vertically.
class CheckButtonTextTopCell : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckButtonTextTopCell(const QString& title = QString(), QWidget* parent = nullptr);

    // The title rectangle for the bounds: the base rectangle moved up by half of (bounds height -
    // title height), so that a title centred in it lies at the top of the bounds (y grows downward).
    static QRectF titleRectForBounds(const QRectF& bounds, const QRectF& baseTitleRect, qreal titleHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
