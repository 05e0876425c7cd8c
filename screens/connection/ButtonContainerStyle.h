#pragma once

#include <QColor>

class QWidget;

// The decorated containers around the big buttons of the connection screens: a filled background
// and, for the raised one, a light grey shadow of offset (-1, -1) and blur radius 2.
void styleButtonContainer(QWidget* container, const QColor& background, bool raised);
