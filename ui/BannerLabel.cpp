/*
 * Visibility is read before show(), so that only a banner already up gets the extra announcement.
 */
#include "BannerLabel.h"

#include "AlertAccessible.h"
#include "UiAccessibility.h"

BannerLabel::BannerLabel(QWidget* parent)
    : TRLabel(parent) {
    UiAccessibility::install();
}

void BannerLabel::showMessage(const QString& ownText) {
    const bool up = isVisible();
    setText(ownText);
    show(); // told as it comes
    if (up) {
        AlertAccessible::announceAgain(this);
    }
}
