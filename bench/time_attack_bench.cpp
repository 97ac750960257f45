// A whole Time Attack game played headless by the bot: how many times faster
// than real time it runs, and what one frame costs (median, 99th percentile).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/cloth.h"
#include "platform/scene/render_data.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "scenes/registry.h"

static void BM_TimeAttackGame(benchmark::State& state) {
    eng::Log::SetLevel(eng::Log::Level::Error);
    swish::RegisterGame();
    eng::Cloth::simulated = false;       // as in a headless run: nothing draws the net
    eng::SceneDrawing::enabled = false;  // nor anything else
    for (auto _ : state) {
        state.PauseTiming();
        eng::Engine::Get().Reset();
        eng::AppControl::Reset();
        eng::Random::InitState(1);
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        eng::SceneManager::LoadScene("StartScene");
        eng::Engine::Get().Frame(0.f);
        eng::Autoplay::Start("timeattack");
        state.ResumeTiming();

        std::vector<double> frames;
        frames.reserve(60 * 60 * 10);
        // One clock reading a frame: each frame ends where the next begins.
        auto begin = std::chrono::steady_clock::now();
        auto t0 = begin;
        while (!eng::AppControl::quitRequested() && frames.size() < 60 * 60 * 10) {
            eng::Engine::Get().Frame(1.f / 60.f);
            auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            t0 = t1;
        }
        double wall = std::chrono::duration<double>(t0 - begin).count();
        std::sort(frames.begin(), frames.end());
        auto pct = [&](double q) {
            return frames.empty() ? 0.0 : frames[static_cast<size_t>(q * (frames.size() - 1))];
        };
        state.counters["game_seconds"] = eng::Time::unscaledTime;
        state.counters["x_realtime"] = wall > 0 ? eng::Time::unscaledTime / wall : 0;
        state.counters["frame_median_us"] = pct(0.5);
        state.counters["frame_p99_us"] = pct(0.99);
        // The longest frame: the venue being built at the end of the loading counter.
        state.counters["frame_max_ms"] = frames.empty() ? 0.0 : frames.back() / 1000.0;
        state.counters["frames"] = static_cast<double>(frames.size());
    }
    eng::Engine::Get().Reset();
}
BENCHMARK(BM_TimeAttackGame)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
