#include "ConnectionScenes.h"

#include "ReconnectAlertController.h"
#include "app/Storyboard.h"

void registerConnectionScenes() {
    Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                          [] { return new ReconnectAlertController(); });
}
