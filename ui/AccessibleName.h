#pragma once

#include "outside/text/OutsideText.h"

class QWidget;

// The accessible name of a control that is named by outside text (a question of the help screen, a
// catalogue name): assistive technology reads the text as the gate made it.
namespace AccessibleName {

void set(QWidget* widget, const OutsideText& name);
// The description beside the name (a drop-down's present choice, an alert's message).
void setDescription(QWidget* widget, const OutsideText& description);

} // namespace AccessibleName
