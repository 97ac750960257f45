#pragma once
// Texts that come from outside the program (the native side, a saved profile)
// may hold any bytes; everything inside the program is valid UTF-8.
#include <string>

namespace eng {

/// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(const std::string& s);

/// `s` with every byte that does not start a well-formed sequence replaced by U+FFFD.
std::string SanitizeUtf8(const std::string& s);

}  // namespace eng
