#pragma once

#include <QString>

// What is selected on the display: on X11 the PRIMARY selection, which any other program reads and a
// middle click anywhere pastes, set by the toolkit's text fields whenever text is selected in them
// (select all, a drag, Shift and the arrows) and left there when the field is emptied or destroyed.
namespace DisplaySelection {

// Gives the selection up when this program holds it and it holds the text or a piece of it: a
// password shown in clear and selected, before it is hidden again or its screen closes.
void giveUpIfFrom(const QString& text);

} // namespace DisplaySelection
