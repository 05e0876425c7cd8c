/*
 * Shows and hides one progress overlay per screen, guides the keyboard focus and gates connecting
 * on a signed-in user. The overlay is held by a guarded pointer that clears itself when the
 * overlay is deleted, so hiding it late or twice does no harm.
 */
#include "BaseViewController.h"

#include "platform/NotificationCenter.h"
#include "ui/ProgressHUD.h"
#include "vpn/AppManager.h"

#include <QColor>

BaseViewController::BaseViewController(QObject* parent)
    : PlatformViewController(parent) {}

void BaseViewController::showHUD() {
    if (m_hud && !m_hud->isHidden()) {
        m_hud->hide(false);
    }
    auto* hud = new ProgressHUD(view());
    m_hud = hud;
    hud->setDimBackground(true);
    hud->setColor(QColor::fromRgbF(0.23f, 0.5f, 0.82f, 0.9f));
    connect(hud, &ProgressHUD::wasHidden, this, &BaseViewController::hudWasHidden);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(true);
}

void BaseViewController::focusFirstField(QWidget* field) {
    // Tests for a loaded view first, because view() would otherwise create the screen just to move
    // the focus.
    if (!field || !isViewLoaded()) {
        return;
    }
    QWidget* focused = view()->window()->focusWidget();
    // Input method support marks a widget that takes text, so a focused plain button does not
    // count as a field.
    const bool inAField = focused && focused->isVisible() && view()->isAncestorOf(focused) &&
                          focused->testAttribute(Qt::WA_InputMethodEnabled);
    if (!inAField) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

void BaseViewController::hideHUD() {
    if (m_hud) {
        m_hud->hide(true);
    }
}

void BaseViewController::hideHUDAndEnable(QWidget* control) {
    if (control) {
        control->setEnabled(true);
    }
    hideHUD();
}

bool BaseViewController::canConnect() {
    if (!AppManager::isUserLoggedIn()) {
        NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
        return false;
    }
    return true;
}
