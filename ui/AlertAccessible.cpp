#include "AlertAccessible.h"

#include "TRLabel.h"

AlertAccessible::AlertAccessible(QWidget* alert)
    : QAccessibleWidget(alert, QAccessible::AlertMessage) {}

QString AlertAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        if (const auto* label = qobject_cast<const TRLabel*>(widget())) {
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
