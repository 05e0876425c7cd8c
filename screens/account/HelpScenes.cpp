/*
 * Binds each screen's name to a factory, so that a controller can be asked for by name; a factory
 * makes a new controller each time it runs.
 */
#include "HelpScenes.h"

#include "FormViewController.h"
#include "HeaderViewController.h"
#include "HelpViewController.h"
#include "RatingAlertController.h"
#include "WebPageViewController.h"
#include "app/Storyboard.h"

void registerHelpScenes() {
    Storyboard& main = Storyboard::main();
    main.registerController(QStringLiteral("HelpViewController"), [] { return new HelpViewController(); });
    // HelpViewController::addStackItem asks for this exact name once per article; when it gets no
    // item, the article is left out.
    main.registerController(QStringLiteral("FormViewController"), [] { return new FormViewController(); });
    main.registerController(QStringLiteral("HeaderViewController"),
                            [] { return new HeaderViewController(); });
    main.registerController(QStringLiteral("SecurityViewController"),
                            [] { return new SecurityViewController(); });
    main.registerController(QStringLiteral("LookoutFeatureViewController"),
                            [] { return new LookoutFeatureViewController(); });
    Storyboard::nibs().registerController(QStringLiteral("RatingAlertController"),
                                          [] { return new RatingAlertController(); });
}
