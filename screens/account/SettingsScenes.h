#pragma once

// Registers the settings screen's scene "SettingViewController" with the main storyboard.
void registerSettingsScenes();
