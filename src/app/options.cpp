/*
 * Splits the command line between two parsers: `eng::ParseArgs` fills the engine's part of
 * `Options` and hands the values of the game's own flags to the handlers built here. A handler
 * stores its value in the same `Options` or writes a message and returns false. Once the whole
 * line has been read, flags that contradict each other are refused. A failure gives nullopt with
 * the message in `error`.
 */
#include "app/options.h"

#include <vector>

namespace swish {

std::string UsageText() {
    return "usage: swish [--headless] [--profile PATH] [--seed N] [--scene NAME] [--size WxH]\n"
           "             [--frames N | --seconds S] [--script FILE] [--autoplay MODE] [--play "
           "MODE]\n"
           "             [--screenshot PATH] [--dump-ui PATH] [--bridge-log PATH] [--analytics-log "
           "PATH]\n"
           "             [--native none|desktop] [--friends FILE] [--bot-skill 0..1] "
           "[--bot-max-shots N]\n"
           "             [--record FILE] [--replay FILE] [--summary] [--msaa 0|2|4|8] [--cloth]\n";
}

std::optional<Options> ParseArgs(int argc, char** argv, std::string* error) {
    Options o;
    auto text = [](std::string* field) {
        return [field](const std::string& v, std::string*) {
            *field = v;
            return true;
        };
    };
    // The handlers hold pointers and references into the local `o`, so they must not be kept
    // beyond this call.
    const std::vector<eng::ExtraFlag> flags = {
        {"--autoplay", true, text(&o.autoplay)},
        {"--play", true, text(&o.play)},
        {"--friends", true, text(&o.friends)},
        {"--native", true,
         [&o](const std::string& v, std::string* err) {
             if (v != "none" && v != "desktop") {
                 *err = "--native takes none or desktop, not '" + v + "'";
                 return false;
             }
             o.native = v;
             return true;
         }},
        {"--bot-skill", true,
         [&o](const std::string& v, std::string* err) {
             double k;
             if (!eng::ParseNumberArg(v, &k) || k < 0 || k > 1) {
                 *err = "--bot-skill takes a number from 0 to 1, not '" + v + "'";
                 return false;
             }
             // Left unset without the flag, so the start-up check then leaves the bot's own
             // default skill alone.
             o.botSkill = static_cast<float>(k);
             return true;
         }},
        {"--bot-max-shots", true,
         [&o](const std::string& v, std::string* err) {
             long long n;
             // Read as a long long so that the range is tested before the value is narrowed to
             // int.
             if (!eng::ParseIntArg(v, &n) || n < 1 || n > 1000000) {
                 *err = "--bot-max-shots takes a whole number from 1 to 1000000, not '" + v + "'";
                 return false;
             }
             o.botMaxShots = static_cast<int>(n);
             return true;
         }},
    };
    eng::AppOptions& app = o;
    if (!eng::ParseArgs(argc, argv, &app, flags, error)) return std::nullopt;
    auto fail = [&](const std::string& m) {
        *error = m;
        return std::nullopt;
    };
    // Checked after parsing, so the order of the flags does not matter.
    if (!o.autoplay.empty() && !o.play.empty())
        return fail("--autoplay and --play cannot be combined");
    // Refuses an explicit none; with --native left out, a friends file selects the desktop side,
    // even headless.
    if (!o.friends.empty() && o.native == "none")
        return fail(
            "--friends is answered by the desktop native side; it cannot be combined with --native "
            "none");
    return o;
}

}  // namespace swish
