#include "ShellScenes.h"

#include "SplashViewController.h"
#include "TarvoWindowController.h"
#include "app/Storyboard.h"
#include "ui/CustomAlertController.h"

void registerShellScenes() {
    Storyboard& main = Storyboard::main();
    main.registerController(QStringLiteral("TarvoWindowController"), [] {
        auto* controller = new TarvoWindowController();
        controller->setContentViewController(
            Storyboard::main().instantiate<PlatformViewController>(QStringLiteral("SplashViewController")));
        controller->windowDidLoad();
        return controller;
    });
    main.registerController(QStringLiteral("SplashViewController"),
                            [] { return new SplashViewController(); });

    Storyboard::nibs().registerController(QStringLiteral("CustomAlertController"),
                                          [] { return new CustomAlertController(); });
}
