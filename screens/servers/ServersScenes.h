#pragma once

// Registers the server selection screens with the main storyboard, under the scene names that the
// screen container looks up. Called once by the program's entry.
void registerServersScenes();
