#pragma once

// Registers the connection screens with the storyboard registry: the reconnect sheet (nib
// "ReconnectAlertController").
void registerConnectionScenes();
