// Start-up and memory of the game binary, measured from outside: each run
// execs build/swish with an existing profile and times it until it exits after
// its first interactive menu frame; a match (--play arcade for a few seconds)
// gives the peak resident memory. Headless always; with a window too when a
// display is there (Xvfb works).
//
//   [SWISH_BIN=path/to/swish] bench_startup [benchmark flags]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// SWISH_BIN picks another binary (to compare builds).
const std::string kSwish = std::getenv("SWISH_BIN") ? std::getenv("SWISH_BIN") : std::string(SWISH_BUILD_DIR) + "/swish";
const std::string kProfile = "/tmp/swish_bench_startup_" + std::to_string(getpid()) + ".db";

// Runs the game with `args`; returns wall seconds and the peak resident set (KB).
bool Run(std::vector<std::string> args, double* seconds, long* maxRssKb) {
    args.insert(args.begin(), kSwish);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kSwish.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *maxRssKb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    // A profile past the first start: the tutorial is over, later starts open the menu.
    double s;
    long kb;
    Run({"--headless", "--profile", kProfile, "--autoplay", "tutorial", "--seed", "1"}, &s, &kb);
    std::atexit([] { std::remove(kProfile.c_str()); });
}

void Startup(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    Prepare();
    std::vector<std::string> args = {"--profile", kProfile, "--frames", "3", "--native", "none"};
    if (!window) args.insert(args.begin(), "--headless");
    for (auto _ : state) {
        double s = 0;
        long kb = 0;
        if (!Run(args, &s, &kb)) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(s);
    }
}

void Memory(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    Prepare();
    std::vector<std::string> args = {"--profile", kProfile, "--play", "arcade", "--seconds", "6", "--native", "none"};
    if (!window) args.insert(args.begin(), "--headless");
    long peak = 0;
    for (auto _ : state) {
        double s = 0;
        long kb = 0;
        if (!Run(args, &s, &kb)) {
            state.SkipWithError("the match did not run");
            break;
        }
        peak = std::max(peak, kb);
        state.SetIterationTime(s);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(Startup, headless, false)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, window, true)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, headless, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, window, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
