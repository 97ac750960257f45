/*
 * Prints named time stamps to standard error when tracing is on.
 */
#include "platform/app/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace eng::startup {

namespace {
using Clock = std::chrono::steady_clock;
// Read once during static initialisation, so changing the variable later has no effect; kStart is
// taken at the same stage, before main runs.
const bool kOn = std::getenv("SWISH_STARTUP_TRACE") != nullptr;
const Clock::time_point kStart = Clock::now();
}  // namespace

void Mark(const char* what) {
    if (!kOn) return;
    auto now = Clock::now();
    double since = std::chrono::duration<double, std::milli>(now - kStart).count();
    double clock = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    std::fprintf(stderr, "[swish] start-up: %s at %.1f ms (clock %.3f)\n", what, since, clock);
}

}  // namespace eng::startup
