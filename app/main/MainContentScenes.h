#pragma once

#include "platform/Clock.h"

// Registers the main content with the main storyboard: the scene "ViewController" that the main
// window controller shows after the splash. It also makes the main content show the screens of
// every connection phase (switchMainScreen). clock: the time of the main contents made from the
// storyboard.
void registerMainContentScenes(Clock& clock = Clock::system());
