#pragma once
// The command line of a run and its script files, parsed strictly: a bad
// argument or script line is reported with a one-line message before anything
// runs or is written.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// The options every run of the engine understands; a game adds its own flags
/// (ExtraFlag) and keeps their values itself.
struct AppOptions {
    bool headless = false;
    std::string profile;  // empty = the default profile path
    std::optional<unsigned long long> seed;
    std::string scene;
    int width = 540, height = 960;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string script;
    std::string screenshot;
    std::string dumpUi;
    std::string bridgeLog;
    std::string analyticsLog;
    bool cloth = false;    // simulate the net even when nothing draws it
    int msaa = -1;         // samples of anti-aliasing: 0, 2, 4 or 8; -1 = what the driver affords
    std::string record;    // --record FILE: the run's input written as a script
    std::string replay;    // --replay FILE: a recording played on a profile made from its own rows
    bool summary = false;  // --summary: print the game's summary line at the end
    bool help = false;
};

/// A flag of the game's own. The parser hands it its value (empty for a switch);
/// `read` refuses a bad one with a one-line `error`.
struct ExtraFlag {
    std::string name;  // "--play"
    bool takesValue = true;
    std::function<bool(const std::string& value, std::string* error)> read;
};

/// Parses argv into `out`, the game's flags through `extra`; on failure returns false and
/// sets `error` to a one-line message.
bool ParseArgs(int argc, char** argv, AppOptions* out, const std::vector<ExtraFlag>& extra,
               std::string* error);

/// A whole number, or any finite number, spelled out in full (flags' and script lines' values).
bool ParseIntArg(const std::string& s, long long* out);
bool ParseNumberArg(const std::string& s, double* out);

struct ScriptCommand {
    double time = 0;
    std::string verb;     // down, move, up, click, key, bridge, size, screenshot, dump-ui, quit
    float x = 0, y = 0;   // pointer commands; size W H
    std::string arg;      // click NAME, key NAME, screenshot/dump-ui PATH, bridge HANDLER
    std::string payload;  // bridge PAYLOAD (rest of the line, may be empty)
    int line = 0;
};

/// Parses a script text; on failure sets `error` to "script FILE:LINE: why".
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text,
                                                      const std::string& fileName,
                                                      std::string* error);

/// Default profile location: $XDG_DATA_HOME/swish/profile.db or ~/.local/share/swish/profile.db.
std::string DefaultProfilePath();

}  // namespace eng
