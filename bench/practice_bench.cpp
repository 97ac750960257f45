// Frame time of the practice scene "S2": the real venue, cloth net, camera rig
// and HUD, with the player swiping up the middle again and again through
// injected input. Frames are timed swap to swap as a player sees them: the
// engine frame, drawing, and the window's swap, which waits for the rasteriser
// and hands the picture to the display (without waiting for its refresh).
//   PracticeFlightFrame  only the frames of a flight (the wind-up and the rise
//                        in between run untimed and undrawn);
//   PracticePlayFrame    every frame of the play, 20 seconds of it: swipes,
//                        flights, the ball coming back, the HUD's effects;
//   PracticeRestFrame    the frames between shots, the ball ready in the hand
//                        and nobody swiping: only the crowd and the net move.
// Needs a display (Xvfb works).
//
//   [SWISH_MSAA=N] bench_practice [--size WxH] [--full-res] [--offscreen] [benchmark flags]
//
// --size sets the window (default 540 x 960); like the game, a window larger
// than the design draws its 3D scene at the design resolution. --offscreen
// times a hidden window instead, each frame read back (as screenshots and
// tests see it).
//
// Reports the mean over the timed frames and, as counters, their median and
// 95th percentile in milliseconds, and `cpu_ms`: the processor time a timed
// frame costs over all the process's threads (the GL driver's rasterising
// threads among them), from getrusage: the figure other load on the machine
// moves least.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/frontend.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/store/store.h"
#include "scenes/registry.h"
#include "services/scene_flow.h"
#include "shooting/player_shooter.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60.f;
int g_width = 540, g_height = 960;
bool g_fullRes =
    false;  // --full-res: the 3D scene at the window's size, as before the design resolution
bool g_offscreen = false;

/// Swipes up 30 % of the screen, up the middle, whenever the ball is ready.
class Swiper {
public:
    void Step(const swish::ShootTest& s) {
        float x = 0.5f * static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        if (phase_ == 0 && !(s._ballIsReady && s._cameraIsReady)) return;
        if (phase_ == 0)
            Input::Queue(Input::Kind::Down, {x, 0.2f * h});
        else if (phase_ < 5)
            Input::Queue(Input::Kind::Move, {x, (0.2f + 0.075f * static_cast<float>(phase_)) * h});
        else
            Input::Queue(Input::Kind::Up, {x, 0.5f * h});
        phase_ = (phase_ + 1) % 6;
    }

private:
    int phase_ = 0;
};

// Processor time of the process so far, all threads, user and system, in seconds.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double pos = q * static_cast<double>(v.size() - 1);
    size_t lo = static_cast<size_t>(pos), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// The practice scene in a window, as the game shows it.
struct Practice {
    std::unique_ptr<Frontend> front;
    swish::ShootTest* shooter = nullptr;

    bool Open(benchmark::State& state) {
        Engine::Get().Reset();
        Random::InitState(1);
        PlayerPrefs::Use(KeyValueStore::InMemory());
        AudioBackend::Install(nullptr);
        FrontendOptions o;
        o.hidden = g_offscreen;
        o.width = g_width;
        o.height = g_height;
        std::string err;
        front = MakeWindowFrontend(o, &err);
        if (!front) {
            state.SkipWithError(("no display (run under Xvfb): " + err).c_str());
            return false;
        }
        SDL_GL_SetSwapInterval(0);  // the frame's own cost, not the display's refresh
        swish::RegisterGame();
        SceneManager::LoadScene("S2");
        Engine::Get().Frame(0.f);
        Screen::width = g_width;
        Screen::height = g_height;
        if (!g_fullRes) {
            // The scene flow's design resolution, as the start scene applies it.
            auto* go = GameObject::Create("GameSceneManager");
            go->AddComponent<swish::GameSceneManager>()->setDesignContentScale();
            GameObject::Destroy(go);
        }
        Engine::Get().Frame(kFrame);
        shooter = swish::ShootTest::instance.get();
        if (!shooter) {
            state.SkipWithError("the practice scene has no player's shooter");
            return false;
        }
        front->Present();  // the first frame bakes textures and uploads meshes
        return true;
    }
    // One frame as the player sees it: the engine's, then drawn and swapped (and
    // read back with --offscreen). Its time in seconds.
    double Frame() {
        double cpu0 = CpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        Engine::Get().Frame(kFrame);
        front->Present();
        if (g_offscreen) front->ReadPixels(&px, &w, &h);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds() - cpu0;
        if (auto* r = front->renderer(); r && r->stats().layered) ++layered;
        return s;
    }
    void Report(benchmark::State& state, const std::vector<double>& ms) {
        state.counters["median_ms"] = Percentile(ms, 0.5);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
        state.counters["cpu_ms"] = ms.empty() ? 0 : 1000.0 * cpu / static_cast<double>(ms.size());
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["still_share"] =
            ms.empty() ? 0 : static_cast<double>(layered) / static_cast<double>(ms.size());
        front.reset();
        Engine::Get().Reset();
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    double cpu = 0;   // processor seconds of the timed frames
    int layered = 0;  // timed frames whose scene started from the still layer
};

void BM_PracticeFlightFrame(benchmark::State& state) {
    Practice p;
    if (!p.Open(state)) return;
    Swiper swiper;
    std::vector<double> ms;
    for (auto _ : state) {
        // Untimed: on to the next frame with a ball in flight.
        for (int guard = 0; !p.shooter->BallIsShooting() && guard < 1200; ++guard) {
            swiper.Step(*p.shooter);
            Engine::Get().Frame(kFrame);
        }
        if (!p.shooter->BallIsShooting()) {
            state.SkipWithError("no ball was thrown");
            break;
        }
        double s = p.Frame();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    p.Report(state, ms);
}

void BM_PracticePlayFrame(benchmark::State& state) {
    Practice p;
    if (!p.Open(state)) return;
    Swiper swiper;
    std::vector<double> ms;
    int throws = 0;
    bool flying = false;
    for (auto _ : state) {
        swiper.Step(*p.shooter);
        double s = p.Frame();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        if (p.shooter->BallIsShooting() && !flying) ++throws;
        flying = p.shooter->BallIsShooting();
    }
    if (throws == 0) state.SkipWithError("no ball was thrown");
    state.counters["throws"] = throws;
    p.Report(state, ms);
}

void BM_PracticeRestFrame(benchmark::State& state) {
    Practice p;
    if (!p.Open(state)) return;
    // Drawn but untimed: on until the ball is in the hand and the camera settled.
    for (int guard = 0; !(p.shooter->_ballIsReady && p.shooter->_cameraIsReady) && guard < 1200;
         ++guard)
        p.Frame();
    std::vector<double> ms;
    p.cpu = 0;
    p.layered = 0;
    for (auto _ : state) {
        double s = p.Frame();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    if (!p.shooter->_ballIsReady || p.shooter->BallIsShooting())
        state.SkipWithError("the ball was not at rest in the hand");
    p.Report(state, ms);
}

}  // namespace

BENCHMARK(BM_PracticeFlightFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);
BENCHMARK(BM_PracticePlayFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1200);
BENCHMARK(BM_PracticeRestFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);

int main(int argc, char** argv) {
    Log::SetLevel(Log::Level::Warning);
    for (const char* flag : {"--full-res", "--offscreen"})
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]) == flag) {
                (std::string(flag) == "--full-res" ? g_fullRes : g_offscreen) = true;
                for (int k = i; k + 1 <= argc; ++k) argv[k] = argv[k + 1];
                --argc;
                break;
            }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--size" &&
            std::sscanf(argv[i + 1], "%dx%d", &g_width, &g_height) == 2) {
            for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
