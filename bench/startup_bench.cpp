// Start-up and memory of the game binary, measured from outside: each run
// execs build/swish with an existing profile (past the tutorial, so the start
// opens the menu) and reads the game's start-up time stamps (SWISH_STARTUP_TRACE)
// from its standard error: the time reported is from exec to the end of the
// menu's first frame that shows a control a tap would press (on screen, with a
// window; the game's "MenuScene takes input" mark). `first_frame_ms` is the end of
// the menu's first frame of all, which shows only its backdrop, `cpu_ms` the
// processor time of all the game's threads from exec to the menu taking input
// (which other load on the machine moves less than the clock), and `to_exit_ms`
// the way out after three frames. A match (--play arcade for a
// few seconds) gives the resident memory, sampled from /proc/PID/smaps while it
// runs: `peak_rss_mb` is the plain peak, `peak_own_mb` the peak without the
// pages mapped from the GL driver's library files (see DriverFile), which the
// game does not choose; the driver's own allocations (targets, textures, its
// compiler's heap) still count. Headless always; with a window too when
// a display is there (Xvfb works).
//
//   [SWISH_BIN=path/to/swish] bench_startup [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// SWISH_BIN picks another binary (to compare builds).
const std::string kSwish =
    std::getenv("SWISH_BIN") ? std::getenv("SWISH_BIN") : std::string(SWISH_BUILD_DIR) + "/swish";
const std::string kProfile = "/tmp/swish_bench_startup_" + std::to_string(getpid()) + ".db";

double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether a mapping's file is one of the GL driver's libraries: the ones the
// dynamic loader brings in when the GL context is made (libGL and its dispatch,
// the software rasteriser, LLVM and what LLVM and the DRI loader need).
bool DriverFile(const std::string& path) {
    for (const char* name :
         {"libLLVM",      "swrast_dri", "libgallium",     "_dri.so",     "libGL",
          "libglapi",     "libEGL",     "libz3",          "libicu",      "libxml2",
          "libedit",      "libelf",     "libdrm",         "libsensors",  "libpciaccess",
          "libxcb-glx",   "libxcb-dri", "libxcb-present", "libxcb-sync", "libxcb-xfixes",
          "libxcb-randr", "libxcb-shm", "libxshmfence",   "libXxf86vm"})
        if (path.find(name) != std::string::npos) return true;
    return false;
}

// Resident kilobytes of a running process: all of it, and what the driver's files hold.
bool SampleRss(pid_t pid, long* totalKb, long* driverKb) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    if (!in) return false;
    long total = 0, driver = 0;
    bool inDriver = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string first = line.substr(0, line.find(' '));
        if (first.empty()) continue;
        if (first.back() != ':') {
            // A mapping's header: "start-end perms offset dev inode [path]".
            std::istringstream h(line);
            std::string range, perms, offset, dev, inode, path;
            h >> range >> perms >> offset >> dev >> inode >> path;
            inDriver = DriverFile(path);
        } else if (first == "Rss:") {
            long kb = std::atol(line.c_str() + 4);
            total += kb;
            if (inDriver) driver += kb;
        }
    }
    *totalKb = total;
    *driverKb = driver;
    return total > 0;
}

struct RunResult {
    double seconds = 0;      // exec to exit
    double menuMs = -1;      // exec to the end of the menu's first frame that takes input
    double drawnMs = -1;     // exec to the end of the menu's first frame of all
    double menuCpuMs = -1;   // processor time of all its threads, exec to menuMs
    long maxRssKb = 0;       // the kernel's peak
    long sampledPeakKb = 0;  // the peak of the samples
    long ownPeakKb = 0;      // the peak of the samples without the driver's files
};

// Runs the game with `args`, sampling its memory while it runs when `sample` is set.
bool Run(std::vector<std::string> args, RunResult* r, bool sample = false) {
    args.insert(args.begin(), kSwish);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    envs.emplace_back("SWISH_STARTUP_TRACE=1");
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    double t0 = NowMs();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kSwish.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(err[1]);
    if (rc != 0) {
        close(err[0]);
        return false;
    }
    // The game's messages are read on the side, so that it never waits on a full pipe.
    std::string text;
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    });
    int status = 0;
    rusage ru{};
    for (;;) {
        pid_t done = wait4(pid, &status, sample ? WNOHANG : 0, &ru);
        if (done == pid) break;
        if (done < 0) break;
        long total = 0, driver = 0;
        if (SampleRss(pid, &total, &driver)) {
            r->sampledPeakKb = std::max(r->sampledPeakKb, total);
            r->ownPeakKb = std::max(r->ownPeakKb, total - driver);
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(10));  // a headless match lasts ~0.1 s
    }
    r->seconds = (NowMs() - t0) / 1000.0;
    r->maxRssKb = ru.ru_maxrss;
    reader.join();
    close(err[0]);
    // A mark's clock (or, with `cpu`, its processor time), -1 when it is not there.
    auto stamp = [&](const char* mark, bool cpu = false) {
        if (size_t at = text.find(mark); at != std::string::npos) {
            if (cpu) {
                size_t c = text.find(", cpu ", at);
                return c == std::string::npos ? -1.0 : std::atof(text.c_str() + c + 6);
            }
            if (size_t c = text.find("(clock ", at); c != std::string::npos)
                return std::atof(text.c_str() + c + 7) - t0;
        }
        return -1.0;
    };
    r->menuMs = stamp("start-up: MenuScene takes input");
    r->menuCpuMs = stamp("start-up: MenuScene takes input", true);
    r->drawnMs = stamp("start-up: first frame of MenuScene at ");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    // A profile past the first start: the tutorial is over, later starts open the menu.
    RunResult r;
    Run({"--headless", "--profile", kProfile, "--autoplay", "tutorial", "--seed", "1"}, &r);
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
    std::vector<double> toExit, drawn, cpu;
    for (auto _ : state) {
        RunResult r;
        if (!Run(args, &r) || r.menuMs < 0) {
            state.SkipWithError("the game did not start, or showed no menu");
            break;
        }
        state.SetIterationTime(r.menuMs / 1000.0);
        toExit.push_back(r.seconds * 1000.0);
        drawn.push_back(r.drawnMs);
        cpu.push_back(r.menuCpuMs);
    }
    // The medians.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    if (!toExit.empty()) {
        state.counters["to_exit_ms"] = median(toExit);
        state.counters["first_frame_ms"] = median(drawn);
        state.counters["cpu_ms"] = median(cpu);
    }
}

void Memory(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    Prepare();
    std::vector<std::string> args = {"--profile", kProfile, "--play",   "arcade",
                                     "--seconds", "6",      "--native", "none"};
    if (!window) args.insert(args.begin(), "--headless");
    long peak = 0, own = 0;
    for (auto _ : state) {
        RunResult r;
        if (!Run(args, &r, true)) {
            state.SkipWithError("the match did not run");
            break;
        }
        peak = std::max(peak, r.maxRssKb);
        own = std::max(own, r.ownPeakKb);
        state.SetIterationTime(r.seconds);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_own_mb"] = static_cast<double>(own) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(Startup, headless, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, window, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, headless, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, window, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
