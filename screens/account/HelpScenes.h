#pragma once

// Registers the help and support screen ("HelpViewController"), its items ("FormViewController",
// "HeaderViewController"), the web page screens ("SecurityViewController",
// "LookoutFeatureViewController") with the main storyboard and the rating sheet
// ("RatingAlertController") with the nibs.
void registerHelpScenes();
