#pragma once

class QWidget;

// The text fields of a screen that closes: what was typed into them ends with the screen, not at its
// next opening, where other programs could read it meanwhile (assistive technology asking the fields,
// the display's selection).
namespace ScreenFields {

// Empties every field under the view that a user types into (read-only text shown as a label stays),
// with the undo history that could bring its text back, after giving up the display's selection if it
// holds any of their texts (DisplaySelection).
void empty(QWidget* view);

} // namespace ScreenFields
