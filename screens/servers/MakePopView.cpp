/*
 * Reacts to a change of parent by laying a white sheet, owned by the window's widget, beneath that
 * widget's other children.
 */
#include "MakePopView.h"

#include <QEvent>

MakePopView::MakePopView(QWidget* parent)
    : QWidget(parent)
    , m_button(new QWidget(this)) {}

bool MakePopView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        addWhiteBackground();
    }
    return handled;
}

void MakePopView::addWhiteBackground() {
    QWidget* frame = window();
    // A view without a parent is its own window, so taking it out adds nothing.
    if (!frame || frame == this || !parentWidget()) {
        return;
    }
    auto* white = new QWidget(frame);
    white->setGeometry(frame->rect());
    white->setAutoFillBackground(true);
    QPalette palette = white->palette();
    palette.setColor(QPalette::Window, Qt::white);
    white->setPalette(palette);
    white->lower();
    white->show();
}
