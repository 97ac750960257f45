#pragma once
// Scene values kept as data under assets/. Files are found in $SWISH_ASSETS,
// else the source tree's assets folder the program was built from, else
// ./assets next to the working directory.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {

class Assets {
public:
    static std::string Dir();
    /// Parses assets/<name>; on a missing or malformed file logs a clear message,
    /// sets `error` and returns null json.
    static nlohmann::json Load(const std::string& name, std::string* error = nullptr);
};

}  // namespace eng
