/*
 * The style draws the empty button, and the title is then painted over it by the class itself.
 * Measuring and drawing both start from text() broken at its spaces and from the same small font,
 * so the rectangle fits what is drawn; text() itself keeps its spaces.
 */
#include "TRCButtonMultiLineCell.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>

TRCButtonMultiLineCell::TRCButtonMultiLineCell(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {}

QString TRCButtonMultiLineCell::multiLineTitle(const QString& title) {
    QString lines = title;
    lines.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return lines;
}

QFont TRCButtonMultiLineCell::titleFont() const {
    QFont small = font();
    small.setPointSize(10);
    return small;
}

// A button 60 high with a text 36 high gives a top of 12. A text taller than the button gives a
// negative top and is cut equally above and below.
QRectF TRCButtonMultiLineCell::titleRect() const {
    const QRectF measured =
        QFontMetricsF(titleFont())
            .boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, multiLineTitle(text()));
    return QRectF(0, (height() - measured.height()) / 2, width(), measured.height());
}

void TRCButtonMultiLineCell::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setFont(titleFont());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(titleRect(), Qt::AlignHCenter | Qt::AlignTop, multiLineTitle(text()));
}
