#pragma once

#include "PlatformViewController.h"
#include "ui/ProgressHUD.h"

#include <QPointer>

// The base of the program's screens: a progress overlay and the connect gate.
class BaseViewController : public PlatformViewController {
    Q_OBJECT
public:
    explicit BaseViewController(QObject* parent = nullptr);

    // The overlay last shown by showHUD(); none before the first and once it has gone.
    ProgressHUD* HUD() const { return m_hud; }

    // A new progress overlay over the view: dimmed background, the box in blue, fading in; it removes
    // itself once hidden (callers hide it with HUD()->hide(true)). An overlay of an earlier call that
    // is still shown is hidden at once, so that none is left behind the new one.
    virtual void showHUD();

    // The connect gate of the screens: with no signed-in user it posts
    // "Login_View_Controller_Notification" (the main content then shows the sign-in screen) and
    // answers false; the screen then stores no choice. Otherwise true.
    virtual bool canConnect();

protected:
    // A screen to fill in, as it appears: the keyboard starts in its first field, unless it is in a
    // field of the screen already.
    void focusFirstField(QWidget* field);
    // Hides the overlay last shown, animated; nothing when none is up.
    void hideHUD();
    // Ends the overlay of a request that `control` started and disabled: the control is enabled
    // first, so that the keyboard, which the overlay took from it, comes back to it as it goes.
    void hideHUDAndEnable(QWidget* control);
    // The overlay's "was hidden" report; nothing to do here.
    virtual void hudWasHidden() {}

private:
    QPointer<ProgressHUD> m_hud;
};
