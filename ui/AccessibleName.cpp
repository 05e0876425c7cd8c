#include "AccessibleName.h"

#include <QWidget>

namespace AccessibleName {

void set(QWidget* widget, const OutsideText& name) {
    widget->setAccessibleName(name.rawString());
}

} // namespace AccessibleName
