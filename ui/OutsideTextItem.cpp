/*
 * Fills a table cell with the raw string of an OutsideText.
 */
#include "OutsideTextItem.h"

OutsideTextItem::OutsideTextItem(const OutsideText& text)
    : QTableWidgetItem(text.rawString()) {}
