#pragma once

#include <QColor>

class QWidget;

// The decorated containers around the big buttons of the connection screens: a filled background
// (with rounded corners of 0.2 x the container's height when rounded) and, for the raised one, a
// light grey shadow one point to the left and one point down, of blur radius 2.
void styleButtonContainer(QWidget* container, const QColor& background, bool raised, bool rounded = false);
