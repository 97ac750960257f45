/*
 * Reads the swipe shooter's numbers from player.json, starting from the defaults in PlayerConfig,
 * and hands out one shared copy.
 */
#include "scenes/player_settings.h"

#include "platform/services/config_reader.h"

namespace swish {

namespace {

PlayerConfig LoadPlayerConfig() {
    PlayerConfig c;
    eng::ConfigReader r = eng::ConfigReader::Load("player.json");
    if (!r.Readable()) return c;
    r.Float("forceFactor", c.forceFactor, 0.f, 20.f);
    r.Float("verticalMoveConstant", c.verticalMoveConstant, 0.f, 5.f);
    r.Float("rotateVerticalDeg", c.rotateVerticalDeg, 0.f, 90.f);
    r.LogErrors("using the built-in value");
    return c;
}

}  // namespace

const PlayerConfig& PlayerSettings() {
    // Loaded on the first call, so later edits to the file have no effect until the next run.
    static PlayerConfig c = LoadPlayerConfig();
    return c;
}

}  // namespace swish
