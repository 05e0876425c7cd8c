/*
 * Puts a reach check around the toolkit's own answers. doAction checks again because the widget
 * may have gone out of reach since its actions were listed.
 */
#include "WithinReachAccessible.h"

#include "UserReach.h"

QAccessible::State WithinReachAccessible::state() const {
    return UserReach::asSeen(QAccessibleWidget::state(), widget());
}

QStringList WithinReachAccessible::actionNames() const {
    return UserReach::canAct(widget()) ? QAccessibleWidget::actionNames() : QStringList();
}

void WithinReachAccessible::doAction(const QString& actionName) {
    if (UserReach::canAct(widget())) {
        QAccessibleWidget::doAction(actionName);
    }
}
