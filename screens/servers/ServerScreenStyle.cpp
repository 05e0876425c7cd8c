/*
 * Makes the flat text buttons of the server screens and recolours them in pairs, the active one
 * first. The colours go through the button's palette, and the favourites title also depends on
 * whether a user is signed in.
 */
#include "ServerScreenStyle.h"

#include "ui/TRButton.h"
#include "vpn/AppManager.h"

#include <QPushButton>

namespace ServerScreenStyle {
namespace {

// Changes one role in a copy of the palette and sets the copy back, so the button's other colours
// stay. A null button is skipped.
void tint(QPushButton* button, const QColor& colour) {
    if (!button) {
        return;
    }
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

} // namespace

QPushButton* makeTextButton(const QString& title, QWidget* parent) {
    // The toolkit's button: a flat stock button shows no mark of the keyboard's focus.
    auto* button = new TRButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(title);
    return button;
}

void tintTab(QPushButton* active, QPushButton* inactive) {
    tint(active, QColor::fromRgbF(1.0f, 136.0f / 255, 57.0f / 255));
    tint(inactive, QColor::fromRgbF(0.592f, 0.592f, 0.592f));
}

void tintSelector(QPushButton* active, QPushButton* inactive) {
    tint(active, QColor::fromRgbF(8.0f / 255, 129.0f / 255, 227.0f / 255));
    tint(inactive, QColor::fromRgbF(0.435f, 0.463f, 0.486f));
}

void setFavouriteTitle(QPushButton* button, qsizetype count) {
    if (!button) {
        return;
    }
    const QString title = count > 0 && AppManager::isUserLoggedIn()
                              ? QStringLiteral("Favourite (%1)").arg(count)
                              : QStringLiteral("Favourite");
    button->setText(title);
    // The spoken name follows the text, so a screen reader announces the new count too.
    button->setAccessibleName(title);
}

} // namespace ServerScreenStyle
