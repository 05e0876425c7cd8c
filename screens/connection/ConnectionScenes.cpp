/*
 * Pairs scene names with factories in the storyboard registries, so code that wants a connection
 * screen can ask for it by name.
 */
#include "ConnectionScenes.h"

#include "ConnectedViewController.h"
#include "ConnectingViewController.h"
#include "QuickViewController.h"
#include "ReconnectAlertController.h"
#include "app/Storyboard.h"

void registerConnectionScenes() {
    // The main content's tabs: the Smart Connect row's screen and those of the connecting and
    // connected phases.
    Storyboard::main().registerController(QStringLiteral("QuickViewController"),
                                          [] { return new QuickViewController(); });
    // This picks the constructor without a clock, as the other one takes a Clock& that has no
    // default.
    Storyboard::main().registerController(QStringLiteral("ConnectingViewController"),
                                          [] { return new ConnectingViewController(); });
    Storyboard::main().registerController(QStringLiteral("ConnectedViewController"),
                                          [] { return new ConnectedViewController(); });
    // Goes to the nib registry, so it is looked up through Storyboard::nibs().
    Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                          [] { return new ReconnectAlertController(); });
}
