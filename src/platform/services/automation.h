#pragma once
// The seams between the program and the game that tools and tests drive:
// ending the run, the autoplay bots, messages arriving from the native side,
// and the analytics sink.
#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Ending the program from game code (a bot at its result screen, the home button of a
/// stand-alone mode). The main loop ends after the current frame.
class AppControl {
public:
    static void RequestQuit(int status = 0);
    static bool quitRequested();
    static int quitStatus();
    /// Forgets the quit request and the reported summary (a new run in the same process).
    static void Reset();
    /// True in runs without a window.
    static bool headless;
    /// The native side the run talks to: "desktop" (answers as a phone would) or "none".
    static std::string native;
    /// The game's one-line JSON summary of the run so far (--summary, replays); empty = none.
    static std::function<std::string()> summary;
};

/// Bots that play a mode through the ordinary input path (--autoplay MODE).
class Autoplay {
public:
    /// `start` runs once the first scene is loaded; it installs whatever drives the game.
    static void Register(const std::string& mode, std::function<void()> start);
    static bool Has(const std::string& mode);
    static std::vector<std::string> Modes();
    static bool Start(const std::string& mode);
    /// Prints a bot's one-line summary on standard output; the first report of a run is
    /// its summary (--summary then adds no second line), later ones are ignored.
    static void Report(const std::string& line);
    /// The line reported in this run, empty while none was.
    static const std::string& reported();
    /// How well the bots play, 0..1 (--bot-skill); 1 aims perfectly.
    static float skill;
    /// Throws a bot aims before it misses on purpose, so that every game ends (--bot-max-shots).
    static int maxShots;
};

/// Stand-alone entries into a game mode (--play MODE).
class PlayModes {
public:
    static void Register(const std::string& mode, std::function<void()> start);
    static bool Has(const std::string& mode);
    static std::vector<std::string> Modes();
    static bool Start(const std::string& mode);
};

/// Messages from the native side: handler name and one string payload.
class NativeInbox {
public:
    static void Register(const std::string& handler, std::function<void(const std::string&)> fn);
    static void Unregister(const std::string& handler);
    /// False (and a logged message) when no handler of that name is listening.
    static bool Deliver(const std::string& handler, const std::string& payload);
    /// Sees every delivered message (a recording of the run's input); empty = none.
    static std::function<void(const std::string& handler, const std::string& payload)> recorder;
};

/// Requests leaving for the native side, one JSON line each ({"method":...,"args":[...]}).
class NativeOutbox {
public:
    static void Send(const std::string& method, const std::string& jsonLine);
    /// The request log (--bridge-log); empty = none.
    static std::function<void(const std::string& jsonLine)> log;
    /// A native side answering requests; empty = requests go nowhere.
    static std::function<void(const std::string& method, const std::string& jsonLine)> side;
};

/// Custom analytics events; the program decides where they go (--analytics-log).
class Analytics {
public:
    /// `fields` is a list of key/value pairs, written in order.
    static void Event(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& fields = {});
    static std::function<void(const std::string& jsonLine)> sink;
};

}  // namespace eng
