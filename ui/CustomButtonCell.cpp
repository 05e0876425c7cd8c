/*
 * Paints an enabled button in the style's usual way and a disabled one as its label alone.
 */
#include "CustomButtonCell.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CustomButtonCell::CustomButtonCell(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {}

void CustomButtonCell::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (isEnabled()) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // No bezel; the content drawn as if enabled.
    option.state |= QStyle::State_Enabled;
    option.palette.setCurrentColorGroup(QPalette::Active);
    // CE_PushButton would draw the bezel and the label; this element is the label only.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
