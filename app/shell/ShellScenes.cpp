/*
 * Registers factories for the shell's scenes; nothing is built until a scene is asked for.
 */
#include "ShellScenes.h"

#include "SegueClasses.h"
#include "SplashViewController.h"
#include "TarvoWindowController.h"
#include "app/Storyboard.h"
#include "ui/CustomAlertController.h"

void registerShellScenes(Clock& clock) {
    Storyboard& main = Storyboard::main();
    registerSegueClasses(main);
    main.registerController(QStringLiteral("TarvoWindowController"), [] {
        auto* controller = new TarvoWindowController();
        // The splash is looked up when this factory runs, so its registration may come further
        // down.
        controller->setContentViewController(
            Storyboard::main().instantiate<PlatformViewController>(QStringLiteral("SplashViewController")));
        // Called after the content is set, so the window controller already has its splash by
        // then.
        controller->windowDidLoad();
        return controller;
    });
    // The clock is captured by reference and must outlive every use of this factory.
    main.registerController(QStringLiteral("SplashViewController"),
                            [&clock] { return new SplashViewController(clock); });

    Storyboard::nibs().registerController(QStringLiteral("CustomAlertController"),
                                          [] { return new CustomAlertController(); });
}
