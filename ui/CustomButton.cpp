/*
 * Keeps the button's look the same in two steps: the palette gets white content for all three
 * colour groups, and painting then uses the active group with the enabled flag set.
 */
#include "CustomButton.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QStyleOptionButton>
#include <QStylePainter>

CustomButton::CustomButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {
    updateAppearance();
}

void CustomButton::updateAppearance() {
    QPalette white = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        white.setColor(group, QPalette::ButtonText, Qt::white);
    }
    setPalette(white);
    setGraphicsEffect(nullptr); // fully opaque
    update();
}

void CustomButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Only this event is answered: setPalette sends a change event of its own, and reacting to
    // that one would call updateAppearance again without end.
    if (event->type() == QEvent::EnabledChange) {
        updateAppearance();
    }
}

void CustomButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Drawn as an enabled button whatever the state, so nothing dims.
    option.state |= QStyle::State_Enabled;
    option.palette.setCurrentColorGroup(QPalette::Active);
    painter.drawControl(QStyle::CE_PushButton, option);
}
