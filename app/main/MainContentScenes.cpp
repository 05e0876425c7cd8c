/*
 * Fills the storyboards with factories that build the main controller, the sign-in transition and
 * two dialogs by name. Registering creates none of them; each factory makes a new object when it
 * is called.
 */
#include "MainContentScenes.h"

#include "StartPagePopupController.h"
#include "UpdateAlertController.h"
#include "ViewController.h"
#include "app/Storyboard.h"
#include "app/shell/PresentWithAnimatorSegue.h"

void registerMainContentScenes(Clock& clock) {
    // The clock is captured by reference, so it has to outlive the registration: the factory reads
    // it whenever a main controller is made, long after this function has returned.
    Storyboard::main().registerController(QStringLiteral("ViewController"), [&clock] {
        return ViewController::instantiateFromStoryboard(clock);
    });
    // The sign-in screen slides in over the main content (the scene comes with the sign-in screen).
    Storyboard::main().registerSegue(QStringLiteral("LoginViewController"),
                                     QStringLiteral("LoginViewController"),
                                     [](const QString& identifier, QObject* source, QObject* destination) {
                                         return new PresentWithAnimatorSegue(identifier, source, destination);
                                     });
    ViewController::installScreenSwitch();
    Storyboard::nibs().registerController(QStringLiteral("UpdateAlertController"),
                                          [] { return new UpdateAlertController(); });
    Storyboard::nibs().registerController(QStringLiteral("StartPagePopupController"),
                                          [] { return new StartPagePopupController(); });
}
