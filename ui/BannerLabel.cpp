#include "BannerLabel.h"

#include "AlertAccessible.h"
#include "UiAccessibility.h"

BannerLabel::BannerLabel(QWidget* parent)
    : TRLabel(parent) {
    UiAccessibility::install();
}

void BannerLabel::showMessage(const QString& ownText) {
    setText(ownText);
    show();
    AlertAccessible::announce(this);
}
