#include "platform/app/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace eng::startup {

namespace {
using Clock = std::chrono::steady_clock;
// Read once during static initialisation, so changing the variable later has no effect; kStart is
// taken at the same stage, before main runs.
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
    // The processor time of all the process's threads since exec, which other load on the
    // machine moves far less than the clock.
    // And what is resident, the GL driver's libraries included.
    double cpu = 0, rssMb = 0;
#ifndef __EMSCRIPTEN__
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) == 0)
        cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2)
            rssMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                    1048576.0;
        std::fclose(f);
    }
#endif
    std::fprintf(stderr, "[swish] start-up: %s at %.1f ms (clock %.3f, cpu %.1f ms, rss %.1f MB)\n",
                 what, since, clock, cpu, rssMb);
}

bool Tracing() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return kOn;
#endif
}

}  // namespace eng::startup
