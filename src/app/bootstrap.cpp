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

eng::GameHooks MakeGameHooks(const Options& o) {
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
    hooks.replayArguments = [&o]() -> std::string {
        // A bot's mode that is also a stand-alone one replays as that mode, the bot's input in the script.
        if (!o.play.empty()) return " --play " + o.play;
        if (!o.autoplay.empty() && eng::PlayModes::Has(o.autoplay)) return " --play " + o.autoplay;
        return "";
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
