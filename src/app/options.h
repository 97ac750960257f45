#pragma once
// The game's command line: the engine's options and the game's own flags (the
// mode to enter or to play by a bot, the bots' skill, the native side and its
// friends file), parsed strictly with one-line messages.
#include <optional>
#include <string>

#include "platform/app/options.h"

namespace swish {

struct Options : eng::AppOptions {
    std::string autoplay;
    std::string play;
    std::string native;              // "none" | "desktop"; empty = by mode
    std::string friends;             // JSON file of the desktop native side's friends answers
    std::optional<float> botSkill;   // 0..1
    std::optional<int> botMaxShots;  // throws before an autoplay bot misses on purpose
};

/// Parses argv; on failure returns nullopt and sets `error` to a one-line message.
std::optional<Options> ParseArgs(int argc, char** argv, std::string* error);
std::string UsageText();

}  // namespace swish
