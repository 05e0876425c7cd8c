/*
 * Gives the main storyboard a factory that makes the screen with default reachability and no
 * parent.
 */
#include "DedicatedServerScenes.h"

#include "DedicatedIPController.h"
#include "app/Storyboard.h"

void registerDedicatedServerScenes() {
    Storyboard::main().registerController(QStringLiteral("DedicatedIPController"),
                                          [] { return new DedicatedIPController(); });
}
