#pragma once

class Storyboard;

// Registers the toolkit's segue classes with the storyboard under their class names, so that a segue
// can name the class it runs as.
void registerSegueClasses(Storyboard& storyboard);
