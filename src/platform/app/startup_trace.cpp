#include "platform/app/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::startup {

namespace {
using Clock = std::chrono::steady_clock;
const bool kOn = std::getenv("SWISH_STARTUP_TRACE") != nullptr;
const Clock::time_point kStart = Clock::now();
}  // namespace

void Mark(const char* what) {
#ifdef __EMSCRIPTEN__
    // The page's own timeline has them too (the benchmarks read them there).
    // clang-format off
    EM_ASM({ if (typeof performance !== 'undefined' && performance.mark) performance.mark('swish: ' + UTF8ToString($0)); }, what);
    // clang-format on
#endif
    if (!kOn) return;
    auto now = Clock::now();
    double since = std::chrono::duration<double, std::milli>(now - kStart).count();
    double clock = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    std::fprintf(stderr, "[swish] start-up: %s at %.1f ms (clock %.3f)\n", what, since, clock);
}

bool Tracing() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return kOn;
#endif
}

}  // namespace eng::startup
