#pragma once

// Registers the connection screens with the storyboard registry: the quick-connect, connecting and
// connected screens (the main storyboard's scenes "QuickViewController", "ConnectingViewController"
// and "ConnectedViewController") and the reconnect sheet (nib "ReconnectAlertController").
void registerConnectionScenes();
