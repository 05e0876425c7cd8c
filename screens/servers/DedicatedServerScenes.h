#pragma once

// Registers the dedicated-server screen's scene "DedicatedIPController" with the main storyboard.
void registerDedicatedServerScenes();
