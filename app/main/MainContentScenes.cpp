#include "MainContentScenes.h"

#include "ViewController.h"
#include "app/Storyboard.h"

void registerMainContentScenes(Clock& clock) {
    Storyboard::main().registerController(QStringLiteral("ViewController"), [&clock] {
        return ViewController::instantiateFromStoryboard(clock);
    });
    ViewController::installScreenSwitch();
}
