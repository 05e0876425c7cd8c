#include "MainContentScenes.h"

#include "StartPagePopupController.h"
#include "UpdateAlertController.h"
#include "ViewController.h"
#include "app/Storyboard.h"

void registerMainContentScenes() {
    Storyboard::main().registerController(QStringLiteral("ViewController"),
                                          [] { return ViewController::instantiateFromStoryboard(); });
    ViewController::installScreenSwitch();
    Storyboard::nibs().registerController(QStringLiteral("UpdateAlertController"),
                                          [] { return new UpdateAlertController(); });
    Storyboard::nibs().registerController(QStringLiteral("StartPagePopupController"),
                                          [] { return new StartPagePopupController(); });
}
