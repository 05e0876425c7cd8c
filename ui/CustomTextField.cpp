#include "CustomTextField.h"

#include "FocusRing.h"

#include <QPainter>

void CustomTextField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // The field repaints itself whenever the focus comes or goes.
    if (FocusRing::isShown(this)) {
        QPainter painter(this);
        FocusRing::paint(painter, QRectF(rect()), 4);
    }
}
