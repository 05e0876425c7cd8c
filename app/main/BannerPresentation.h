#pragma once

#include <functional>

class PlatformViewController;
class QWidget;

// Laying a banner (a controller whose view covers another's) over the main window's content, and
// taking it away again. Main thread only.
namespace BannerPresentation {

constexpr int fadeDurationMs = 500;

// The main window's content controller; none without a main window controller or its window.
PlatformViewController* mainWindowContentViewController();

// From the controller down through the controllers it presents (always the last one presented)
// to the one that presents nothing.
PlatformViewController* topMostPresentedViewController(PlatformViewController* controller);

// Adds the banner to the topmost controller of the main window: a child controller whose view
// fills the host's view, faded in from alpha 0 to 1 over fadeDurationMs. What it covers is out of
// the keyboard's reach until it goes, and the keyboard goes to the banner's main control (its
// view's focus proxy) (KeyboardCover). False (and the banner left alone) without a main window.
bool showBanner(PlatformViewController* banner);

// Animates the opacity of the banner's view to alpha over fadeDurationMs, then runs completion.
void fadeBanner(PlatformViewController* banner, double alpha, std::function<void()> completion = {});

// Takes the banner's view out of its superview (it disappears) and the banner out of its parent,
// and lets it go.
void removeBanner(PlatformViewController* banner);

// The opacity of a view (1 without a fade).
double alphaValue(const QWidget* view);

} // namespace BannerPresentation
