#include "scenes/player_settings.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/services/assets.h"

namespace swish {

namespace {

PlayerConfig LoadPlayerConfig() {
    PlayerConfig c;
    std::string err;
    nlohmann::json j = eng::Assets::Load("player.json", &err);
    if (!j.is_object()) return c;
    auto num = [&](const char* key, float* v, float lo, float hi) {
        if (!j.contains(key)) return;
        if (!j[key].is_number() || j[key].get<double>() < lo || j[key].get<double>() > hi) {
            eng::Log::Error("player.json: " + std::string(key) + " must be a number in " + std::to_string(lo) +
                            ".." + std::to_string(hi) + "; keeping " + std::to_string(*v));
            return;
        }
        *v = j[key].get<float>();
    };
    num("forceFactor", &c.forceFactor, 0.f, 20.f);
    num("verticalMoveConstant", &c.verticalMoveConstant, 0.f, 5.f);
    num("rotateVerticalDeg", &c.rotateVerticalDeg, 0.f, 90.f);
    return c;
}

}  // namespace

const PlayerConfig& PlayerSettings() {
    static PlayerConfig c = LoadPlayerConfig();
    return c;
}

}  // namespace swish
