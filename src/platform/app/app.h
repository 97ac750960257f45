#pragma once
// The program: the main loop, the backends it picks, and the points where it
// calls the game that runs on it.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/options.h"

namespace eng {

/// What the program asks of the game it runs, at fixed points of a run. The
/// engine calls the game only through these.
struct GameHooks {
    /// The build named in recordings.
    std::string build = "unknown";
    /// The scene a run starts in when it names none, and the window's title.
    std::string startScene;
    std::string title;
    /// Registers the game's scenes and services for this run, once its outputs and
    /// profile path have been checked and before the start scene is looked up; false
    /// with a one-line `error` refuses the run before anything is written.
    std::function<bool(const AppOptions& options, std::string* error)> install;
    /// Checks the game's own choices against what it registered, once the start scene
    /// is known to exist; false with a one-line `error` refuses the run.
    std::function<bool(std::string* error)> check;
    /// Runs once the first scene is built: the entry into a mode, or a bot, asked for.
    std::function<void()> start;
    /// The game's own files that the run reads (flag, path), which no output may overwrite.
    std::function<std::vector<std::pair<std::string, std::string>>()> inputs;
    /// The game's entry into this run (its flags and values: {"autoplay", "challenge"}), kept
    /// in a recording so that its replay enters the same way.
    std::function<std::map<std::string, std::string>()> replayEntry;
    /// A replay's entry, from its recording, before `install`: the game enters as the
    /// recorded run did, with no native side of its own (the recording holds its answers).
    std::function<void(const std::map<std::string, std::string>& entry)> useReplayEntry;
};

/// Runs the game with the run's options; returns the exit status.
int RunApp(const AppOptions& options, const GameHooks& game);

/// Runs `program` with the end signals caught and no exception let out: bad input
/// has its own messages, and whatever else goes wrong still gets a line and a
/// plain status (70), with the profile closed.
int RunGuarded(const std::function<int()>& program);

}  // namespace eng
