#pragma once

// The accessible interfaces of the toolkit's custom-painted controls (role, name, state and a
// press or toggle action), so that screen readers and scripted UI tests find and operate them like
// stock widgets. Each such control installs them when it is made; installing twice does nothing.
namespace UiAccessibility {
void install();
} // namespace UiAccessibility
