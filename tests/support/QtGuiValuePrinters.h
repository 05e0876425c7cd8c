#pragma once

// The printers of QtValuePrinters.h, and those of the Qt Gui values the widget tests compare: the header
// every widget test source gets (tests/CMakeLists.txt).

#include "QtValuePrinters.h"

#include <QColor>
#include <QKeySequence>

template <TestPrinters::OneOf<QColor, QKeySequence> Value>
void PrintTo(const Value& value, std::ostream* out) {
    TestPrinters::printThroughDebugStream(value, out);
}
