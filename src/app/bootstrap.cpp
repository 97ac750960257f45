#include "app/bootstrap.h"

#include <cstdio>

#include "platform/services/automation.h"
#include "scenes/registry.h"
#include "shell/native_desktop.h"

namespace swish {

namespace {

std::string Known(const std::vector<std::string>& modes) {
    std::string list;
    for (auto& m : modes) list += (list.empty() ? "" : ", ") + m;
    return list.empty() ? "" : "; known: " + list;
}

}  // namespace

eng::GameHooks MakeGameHooks(Options& o) {
    eng::GameHooks hooks;
    // The build named in recordings: the commit the tree was configured at.
    hooks.build = SWISH_BUILD_ID;
    hooks.startScene = "StartScene";
    hooks.title = "Swish";
    hooks.install = [&o](const eng::AppOptions&, std::string* error) {
        // A window talks to a native side of our own by default; headless runs to none.
        // Friends come from the desktop native side, which a friends file therefore chooses.
        eng::AppControl::native = !o.native.empty()    ? o.native
                                  : !o.friends.empty() ? "desktop"
                                  : o.headless         ? "none"
                                                       : "desktop";
        RegisterGame();
        return o.friends.empty() || LoadDesktopFriends(o.friends, error);
    };
    hooks.check = [&o](std::string* error) {
        if (!o.play.empty() && !eng::PlayModes::Has(o.play)) {
            *error = "unknown mode '" + o.play + "'" + Known(eng::PlayModes::Modes());
            return false;
        }
        if (!o.autoplay.empty() && !eng::Autoplay::Has(o.autoplay)) {
            *error = "unknown autoplay mode '" + o.autoplay + "'" + Known(eng::Autoplay::Modes());
            return false;
        }
        if (o.botSkill) eng::Autoplay::skill = *o.botSkill;
        if (o.botMaxShots) eng::Autoplay::maxShots = *o.botMaxShots;
        return true;
    };
    hooks.start = [&o] {
        if (!o.play.empty()) eng::PlayModes::Start(o.play);
        if (!o.autoplay.empty()) eng::Autoplay::Start(o.autoplay);
    };
    hooks.inputs = [&o] {
        std::vector<std::pair<std::string, std::string>> files;
        if (!o.friends.empty()) files.emplace_back("--friends", o.friends);
        return files;
    };
    hooks.replayEntry = [&o] {
        std::map<std::string, std::string> entry;
        if (!o.play.empty()) entry["play"] = o.play;
        if (!o.autoplay.empty()) entry["autoplay"] = o.autoplay;
        return entry;
    };
    hooks.useReplayEntry = [&o](const std::map<std::string, std::string>& entry) {
        auto get = [&](const char* k) {
            auto it = entry.find(k);
            return it == entry.end() ? std::string() : it->second;
        };
        o.play = get("play");
        // A bot's run is watched by the same bot, whose own input goes nowhere in a replay.
        o.autoplay = get("autoplay");
        o.native = "none";
        o.friends.clear();
    };
    return hooks;
}

int RunProgram(int argc, char** argv) {
    std::string err;
    auto opts = ParseArgs(argc, argv, &err);
    if (!opts) {
        std::fprintf(stderr, "swish: %s\n", err.c_str());
        return 2;
    }
    if (opts->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    return eng::RunApp(*opts, MakeGameHooks(*opts));
}

}  // namespace swish
