#include "AlertAccessible.h"

#include <QLabel>

AlertAccessible::AlertAccessible(QWidget* alert)
    : QAccessibleWidget(alert, QAccessible::AlertMessage) {}

QString AlertAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget())) {
            return label->text();
        }
    }
    return QAccessibleWidget::text(t);
}

void AlertAccessible::announce(QWidget* alert) {
    if (QAccessible::isActive() && alert && alert->isVisible()) {
        QAccessibleEvent event(alert, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}
