#pragma once

#include "platform/Clock.h"

// Registers the toolkit's segue classes and the shell's scenes with the main storyboard
// ("TarvoWindowController", whose window first shows "SplashViewController") and its sheets with the nibs
// ("CustomAlertController"). clock: the time of the splashes made from the storyboard.
void registerShellScenes(Clock& clock = Clock::system());
