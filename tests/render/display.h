#pragma once
// A display for tests that open a window: the one in DISPLAY, or an Xvfb
// started for this test binary (and stopped when it ends).
#include <string>

namespace testdisplay {

/// True when a display is available; `why` says what is missing otherwise.
bool Ensure(std::string* why);

}  // namespace testdisplay
