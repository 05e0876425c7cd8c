#pragma once

#include <QKeySequence>
#include <QModelIndex>
#include <QString>

class QKeyEvent;

// The star of a row of a chosen list (a checkable row, checked while the row is a favourite). A
// click on the star presses it through the list's own drawing; assistive technology
// (RowCheckAccessible) and the keyboard (Ctrl+D on the row the keyboard stands on, ChoosingItemView)
// press it here, by setting the row's check state, which the lists' models answer by pressing the
// star: the handler a click reaches.
namespace RowStar {

// Ctrl+D, the familiar key for bookmarking what one is on.
QKeySequence shortcut();
bool isShortcut(const QKeyEvent* event);
// What assistive technology tells of the key, on a row with a star and on its star.
QString description();

// Whether the row has a star, and whether it is on.
bool has(const QModelIndex& row);
bool isOn(const QModelIndex& row);

// Presses the row's star; false when the row has none or is disabled.
bool press(const QModelIndex& row);

} // namespace RowStar
