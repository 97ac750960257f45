// Shot lab throughput, shots thrown with the real shooter code in the real
// venue (a fresh venue per shot, the net not simulated, as swish-lab does):
//   LabShots     one shot after another in this process (one core), with the
//                physics steps a shot took;
//   LabSweep/J   `swish-lab sweep --jobs J` as a user runs it, timed from exec
//                to exit (J = 1, 2 and the machine's cores).
// Each prints shots per second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/cloth.h"
#include "platform/physics/physics.h"
#include "scenes/shot_lab.h"

extern char** environ;

static void BM_LabShots(benchmark::State& state) {
    eng::Log::SetLevel(eng::Log::Level::Error);
    eng::Cloth::simulated = false;
    long long shots = 0, steps = 0;
    for (auto _ : state) {
        swish::ShotSpec s;
        s.distance = 3.f + static_cast<float>(shots % 12) * 0.5f;
        s.angle = 20.f;
        s.yaw = static_cast<float>(shots % 9) - 4.f;
        // ThrowShot's own lab, asked for its steps before it goes.
        swish::ShotLab lab(1);
        lab.endDecidedFalls = true;
        benchmark::DoNotOptimize(lab.Throw(s));
        steps += eng::Physics::World()->steps();
        ++shots;
    }
    state.counters["shots_per_s"] =
        benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
    state.counters["steps_per_shot"] = shots ? static_cast<double>(steps) / shots : 0.0;
}
BENCHMARK(BM_LabShots)->Iterations(600)->Unit(benchmark::kMicrosecond);

// 2,400 shots: 40 distances from 2 to 11 m by 60 aims from -6 to 6 degrees.
static void BM_LabSweep(benchmark::State& state) {
    const std::string lab = std::string(SWISH_BUILD_DIR) + "/swish-lab";
    const int shots = 40 * 60;
    std::vector<std::string> args = {
        lab,       "sweep",   "--distances", "2:11:40", "--yaws",
        "-6:6:60", "--angle", "20",          "--jobs",  std::to_string(state.range(0))};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    double total = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int rc = posix_spawn(&pid, lab.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("swish-lab sweep failed");
            return;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["shots_per_s"] =
        total > 0 ? shots * static_cast<double>(state.iterations()) / total : 0;
}
BENCHMARK(BM_LabSweep)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
