#pragma once

#include "outside/text/OutsideText.h"

#include <QTableWidgetItem>

// A cell of a table or list widget whose text may come from outside (a catalogue name, an account's
// field): it shows the text as the gate made it, and assistive technology reads that text.
class OutsideTextItem : public QTableWidgetItem {
public:
    explicit OutsideTextItem(const OutsideText& text);
};
