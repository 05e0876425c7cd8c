#include "MainContentScenes.h"

#include "StartPagePopupController.h"
#include "UpdateAlertController.h"
#include "ViewController.h"
#include "app/Storyboard.h"

void registerMainContentScenes(Clock& clock) {
    Storyboard::main().registerController(QStringLiteral("ViewController"), [&clock] {
        return ViewController::instantiateFromStoryboard(clock);
    });
    ViewController::installScreenSwitch();
    Storyboard::nibs().registerController(QStringLiteral("UpdateAlertController"),
                                          [] { return new UpdateAlertController(); });
    Storyboard::nibs().registerController(QStringLiteral("StartPagePopupController"),
                                          [] { return new StartPagePopupController(); });
}
