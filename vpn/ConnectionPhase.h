#pragma once

// The phase the main window's content is switched to (switchMainScreen); the numbers are the
// values the rest of the program stores and compares.
enum class ConnectionPhase : int {
    Connecting = 0, // the connecting screen, side menu locked
    Connected = 1,  // the connected screen
    MenuLocked = 2, // side menu locked, the screen stays
    Idle = 3,       // back to the menu row the user came from
};
