#pragma once
// The game's side of a run: its hooks into the engine's main loop (registering
// the scenes and the native side, checking the modes asked for, entering them).
#include "app/options.h"
#include "platform/app/app.h"

namespace swish {

/// The hooks of a run with `options` (which must outlive them; a replay sets its entry).
eng::GameHooks MakeGameHooks(Options& options);

/// Parses the command line and runs the game; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace swish
