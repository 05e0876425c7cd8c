#pragma once

// Registers the connection screens with the storyboard registry: the connecting screen (the main
// storyboard's scene "ConnectingViewController") and the reconnect sheet (nib "ReconnectAlertController").
void registerConnectionScenes();
