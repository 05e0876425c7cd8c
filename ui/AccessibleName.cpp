/*
 * Hands the raw string of an outside text to a widget as its accessible name or description.
 */
#include "AccessibleName.h"

#include <QWidget>

namespace AccessibleName {

void set(QWidget* widget, const OutsideText& name) {
    widget->setAccessibleName(name.rawString());
}

void setDescription(QWidget* widget, const OutsideText& description) {
    widget->setAccessibleDescription(description.rawString());
}

} // namespace AccessibleName
