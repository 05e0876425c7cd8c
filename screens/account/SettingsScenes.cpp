/*
 * Gives the main storyboard a factory that makes a new settings controller per call.
 */
#include "SettingsScenes.h"

#include "SettingViewController.h"
#include "app/Storyboard.h"

void registerSettingsScenes() {
    Storyboard::main().registerController(QStringLiteral("SettingViewController"),
                                          [] { return new SettingViewController(); });
}
