#include "MainContentScenes.h"

#include "ViewController.h"
#include "app/Storyboard.h"

void registerMainContentScenes() {
    Storyboard::main().registerController(QStringLiteral("ViewController"),
                                          [] { return ViewController::instantiateFromStoryboard(); });
    ViewController::installScreenSwitch();
}
