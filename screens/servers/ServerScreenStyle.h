#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The look shared by the server screens' buttons: the tab pair (orange and grey), the All/Favourite
// pair (blue and slate), and the favourites title. The buttons are the toolkit's flat buttons
// (TRButton, which shows the keyboard's focus); only this file knows how they are tinted.
namespace ServerScreenStyle {

// The tag of an All button.
inline constexpr int selectAllTag = 25252;

QPushButton* makeTextButton(const QString& title, QWidget* parent);
void tintTab(QPushButton* active, QPushButton* inactive);
void tintSelector(QPushButton* active, QPushButton* inactive);
// "Favourite (n)" when n > 0 and a user is signed in, else "Favourite".
void setFavouriteTitle(QPushButton* button, qsizetype count);

} // namespace ServerScreenStyle
