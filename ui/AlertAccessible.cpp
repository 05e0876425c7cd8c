/*
 * Gives alert widgets their accessible role and text, recognises them by class information, and
 * repeats a showing by sending a hide event before a show event.
 */
#include "AlertAccessible.h"

#include "TRLabel.h"

#include <QMetaClassInfo>

AlertAccessible::AlertAccessible(QWidget* alert)
    : QAccessibleWidget(alert, QAccessible::AlertMessage) {}

QString AlertAccessible::text(QAccessible::Text t) const {
    // A name set on the widget wins; a label's own text only stands in for an empty one.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        if (const auto* label = qobject_cast<const TRLabel*>(widget())) {
            return label->text();
        }
    }
    return QAccessibleWidget::text(t);
}

bool AlertAccessible::isAlert(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo("accessibleRole");
    // The lookup covers base classes too, so a subclass of an alert counts; a negative index means
    // no entry.
    return info >= 0 && qstrcmp(meta->classInfo(info).value(), "alert") == 0;
}

void AlertAccessible::announceAgain(QWidget* alert) {
    if (QAccessible::isActive() && alert && alert->isVisible()) {
        QAccessibleEvent ended(alert, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&ended);
        QAccessibleEvent begun(alert, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&begun);
    }
}
