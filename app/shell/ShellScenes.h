#pragma once

// Registers the shell's scenes with the main storyboard ("TarvoWindowController", whose window
// first shows "SplashViewController") and its sheets with the nibs ("CustomAlertController").
void registerShellScenes();
