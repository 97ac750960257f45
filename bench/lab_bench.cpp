// Shot lab throughput: shots thrown with the real shooter code in the real
// venue (a fresh venue per shot, as swish-lab does), the net not simulated as
// in the lab. Prints shots per second.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/physics/cloth.h"
#include "scenes/shot_lab.h"

static void BM_LabShots(benchmark::State& state) {
    eng::Log::SetLevel(eng::Log::Level::Error);
    eng::Cloth::simulated = false;
    long long shots = 0;
    for (auto _ : state) {
        swish::ShotSpec s;
        s.distance = 3.f + static_cast<float>(shots % 12) * 0.5f;
        s.angle = 20.f;
        s.yaw = static_cast<float>(shots % 9) - 4.f;
        benchmark::DoNotOptimize(swish::ThrowShot(s, 1));
        ++shots;
    }
    state.counters["shots_per_s"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LabShots)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
