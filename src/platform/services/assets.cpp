/*
 * Finds the assets folder and parses JSON files from it.
 */
#include "platform/services/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace eng {

std::string Assets::Dir() {
    if (const char* env = std::getenv("SWISH_ASSETS"); env && *env) return env;
#ifdef SWISH_ASSETS_DIR
    // A built-in path that no longer exists is passed over.
    if (std::filesystem::is_directory(SWISH_ASSETS_DIR)) return SWISH_ASSETS_DIR;
#endif
    return "assets";
}

nlohmann::json Assets::Load(const std::string& name, std::string* error) {
    std::string path = Dir() + "/" + name;
    std::ifstream in(path);
    auto fail = [&](const std::string& why) {
        std::string msg = "asset " + path + ": " + why;
        Log::Error(msg);
        if (error) *error = msg;
        return nlohmann::json();
    };
    if (!in) return fail("cannot be opened");
    try {
        // The flags turn on exceptions, caught below, and allow comments in the files. `error` is
        // written only on failure, so callers should clear it first.
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace eng
