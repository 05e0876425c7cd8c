#pragma once

#include "outside/text/OutsideText.h"

#include <QString>

class QPoint;
class QWidget;

// Tool tips that show their text as written. QToolTip guesses the format of what it is given and
// lays text that looks like markup out as rich text, reading the pictures it names from local
// files (a named pipe hangs the program, /dev/zero eats its memory). A tool tip whose text is not
// a literal of the program goes through here.
namespace PlainToolTip {

// Shows the text as the tool tip of the widget at the global position, escaped so that the tip's
// label lays out nothing but the text; an empty text hides the tip.
void show(const QPoint& globalPos, const OutsideText& text, QWidget* widget);

// Gives the widget a tool tip shown as show() shows it. toolTip() keeps the text as written, for
// assistive technology, which reads it as the widget's description.
void set(QWidget* widget, const OutsideText& text);
// The same for a text of our own.
void set(QWidget* widget, const QString& ownText);

} // namespace PlainToolTip
