#pragma once

#include <QString>
#include <QVariantMap>

// The tab a row of the side menu (a dictionary of MenuItems.plist) shows: its whole-number
// "tabIndex", or, in a menu file without tab numbers, the tab of the row's own place.
int menuRowTab(const QVariantMap& row, int rowIndex);

// Whether the side menu file has a row that shows one of the web page tabs. The web engine needs
// the application's OpenGL contexts shared, which must be asked for before the application object
// exists and then sets up an OpenGL stack at start (without a GPU driver a software one of some
// 50 MB): Tarvo asks for it only when a page can be opened. A missing or damaged file shows none.
bool sideMenuShowsWebPage(const QString& menuFile);
