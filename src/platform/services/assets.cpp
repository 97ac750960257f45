/*
 * Finds the asset folder and turns one file in it into JSON, with reading and parsing sharing a
 * single failure path.
 */
#include "platform/services/assets.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/services/json_reader.h"

namespace eng {

namespace {
// Asset files are small tables; anything far larger is not one of ours.
constexpr std::size_t kMaxAssetBytes = 16u << 20;
}  // namespace

std::string Assets::Dir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SWISH_ASSETS"); env && *env) return env;
#ifdef SWISH_ASSETS_DIR
    if (std::filesystem::is_directory(SWISH_ASSETS_DIR)) return SWISH_ASSETS_DIR;
#endif
    return "assets";
}

nlohmann::json Assets::Load(const std::string& name, std::string* error) {
    std::string path = Dir() + "/" + name;
    auto fail = [&](const std::string& why) {
        std::string msg = "asset " + path + ": " + why;
        Log::Error(msg);
        // Written only on failure: a caller must pass in an empty string if it wants to test it
        // afterwards, as ConfigReader::Load does, because null JSON alone could also be a file
        // holding just null.
        if (error) *error = msg;
        return nlohmann::json();
    };
    std::string text, why;
    if (why = ReadRegularFile(path, kMaxAssetBytes, &text); !why.empty()) return fail(why);
    JsonReadOptions o;
    o.comments = true;
    std::optional<nlohmann::json> j = ReadJson(text, &why, o);
    return j ? std::move(*j) : fail(why);
}

}  // namespace eng
