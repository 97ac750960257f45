// Frames of the loading counter in a window: from the menu, Arcade is chosen
// the way its button does, and every frame (engine frame, drawing, read-back)
// is timed until the venue's shooter holds a ball ready. Prints the longest
// frame of the load; the target is that no frame takes over 50 ms. Needs a
// display (Xvfb works).
//
//   bench_loading [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/app/frontend.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "scenes/registry.h"
#include "shooting/player_shooter.h"

using namespace eng;

namespace {

void BM_VenueLoadFrames(benchmark::State& state) {
    FrontendOptions o;
    o.hidden = true;
    std::string err;
    auto front = MakeWindowFrontend(o, &err);
    if (!front) {
        state.SkipWithError(("no display (run under Xvfb): " + err).c_str());
        return;
    }
    swish::RegisterGame();
    double worst = 0, total = 0, worstEngine = 0, worstWarm = 0;
    int iteration = 0;
    int frames = 0;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    auto timed = [&] {
        auto t0 = std::chrono::steady_clock::now();
        Engine::Get().Frame(1.f / 60.f);
        double engineMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        worstEngine = std::max(worstEngine, engineMs);
        front->Present();
        front->ReadPixels(&px, &w, &h);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Reset();
        AppControl::Reset();
        Random::InitState(1);
        // A profile past the tutorial: the start opens the menu.
        auto store = KeyValueStore::InMemory();
        PlayerPrefs::Use(std::move(store));
        PlayerPrefs::SetInt("New_Guide", 0);
        AudioBackend::Install(nullptr);
        SceneManager::LoadScene("StartScene");
        Engine::Get().Frame(0.f);
        for (int i = 0; i < 30; ++i) timed();  // the menu settles, its pictures are made
        PlayModes::Start("arcade");
        state.ResumeTiming();
        for (int i = 0; i < 600; ++i) {
            double ms = timed();
            worst = std::max(worst, ms);
            if (iteration > 0) worstWarm = std::max(worstWarm, ms);
            total += ms;
            ++frames;
            if (swish::ShootTest::instance && swish::ShootTest::instance->_ballIsReady) break;
        }
        ++iteration;
    }
    state.counters["max_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    state.counters["frames"] = frames;
    state.counters["max_engine_ms"] = worstEngine;
    // Later loads find the pictures made and the shaders compiled: what is left is the venue
    // itself.
    state.counters["max_frame_again_ms"] =
        worstWarm;  // of which the engine's frame (building the venue)
    front.reset();
    Engine::Get().Reset();
}

}  // namespace

BENCHMARK(BM_VenueLoadFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
