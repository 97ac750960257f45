#pragma once
#include <string>

namespace eng {

/// JSON of the UI under every active canvas: for each element its object name, kind,
/// screen rectangle [x, y, w, h] (pixels, y up), text, active and interactable flags.
std::string DumpUiJson();

}  // namespace eng
