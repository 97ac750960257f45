#pragma once
// The web build's side of the page (see page.cpp and tools/web/page.js).

#include <functional>

namespace eng::web {

/// Hands the frame loop to the browser: `frame` runs once for each of the page's
/// frames until it returns false (or throws: the game then stops with a message).
void RunFrames(std::function<bool()> frame);

/// Connects the engine to the page: every committed change of the profile written
/// back to IndexedDB at once, vibrations through the browser.
void InstallPageServices();
/// A vibration of the device, where it has one.
void Vibrate(int milliseconds);

}  // namespace eng::web
