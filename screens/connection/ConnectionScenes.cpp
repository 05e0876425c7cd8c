#include "ConnectionScenes.h"

#include "ConnectingViewController.h"
#include "ReconnectAlertController.h"
#include "app/Storyboard.h"

void registerConnectionScenes() {
    // The main content's tab for the connecting phase.
    Storyboard::main().registerController(QStringLiteral("ConnectingViewController"),
                                          [] { return new ConnectingViewController(); });
    Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                          [] { return new ReconnectAlertController(); });
}
