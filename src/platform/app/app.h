#pragma once
// The program: command line, main loop, and the backends it picks.
#include <string>

namespace eng {

/// Runs the program with its command line; returns the exit status.
int RunApp(int argc, char** argv);

}  // namespace eng
