#pragma once

// Registers the main content with the main storyboard: the scene "ViewController" that the main
// window controller shows after the splash. It also makes the main content show the screens of
// every connection phase (switchMainScreen).
void registerMainContentScenes();
