// The friends ranking with a long list, headless: the time to open it (its rows built),
// to open it again (the old rows destroyed, new ones built), and to leave the menu
// afterwards (the next scene load destroys every row). Arguments: number of friends.
//
//   bench_ranking [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "scenes/registry.h"

using namespace eng;

namespace {

// Builds the score message as JSON text; n = 0 gives an empty data list. The multiplier shares no
// factor with 100000, so scores are out of order yet distinct for fewer than 100000 friends:
// friend 1 has 7919, friend 13 has 2947. The product stays within int for the counts used here.
std::string Friends(int n) {
    std::string s = R"([{"data":[)";
    for (int i = 0; i < n; ++i)
        s += std::string(i ? "," : "") + R"({"user":{"id":")" + std::to_string(i) +
             R"(","name":"Friend )" + std::to_string(i) + R"("},"score":)" +
             std::to_string((i * 7919) % 100000) + "}";
    return s + "]}]";
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The library's own time per iteration also covers the reset, the start scene and the delivery, so
// the three counters, each with its own clock, are the figures to read.
void BM_FriendsRanking(benchmark::State& state) {
    Log::SetLevel(Log::Level::Error);
    swish::RegisterGame();
    const int n = static_cast<int>(state.range(0));
    const std::string payload = Friends(n);
    double open = 0, reopen = 0, leave = 0;
    for (auto _ : state) {
        Engine::Get().Reset();
        AppControl::Reset();
        Random::InitState(1);
        auto store = KeyValueStore::InMemory();
        // Set before the store is moved into PlayerPrefs, as the local pointer is empty
        // afterwards.
        store->SetInt("New_Guide", 0);
        PlayerPrefs::Use(std::move(store));
        SceneManager::LoadScene("StartScene");
        for (int i = 0; i < 10; ++i) Engine::Get().Frame(1.f / 60.f);
        NativeInbox::Deliver("OnMessageFacebookGetScore", payload);
        GameObject* layer = nullptr;
        // Has no break, so the last object of that name is taken if there are several.
        for (GameObject* go : AllGameObjects())
            if (go->name() == "FacebookRankLayer") layer = go;
        if (!layer) {
            state.SkipWithError("no ranking in the menu");
            return;
        }
        auto t0 = std::chrono::steady_clock::now();
        layer->SetActive(true);
        // Inside the timed span, so that work put off until the next frame is counted as well; the
        // two later measurements do the same.
        Engine::Get().Frame(1.f / 60.f);
        open += Ms(t0);
        t0 = std::chrono::steady_clock::now();
        layer->SetActive(false);
        layer->SetActive(true);
        Engine::Get().Frame(1.f / 60.f);
        reopen += Ms(t0);
        t0 = std::chrono::steady_clock::now();
        SceneManager::LoadScene("MenuScene");
        Engine::Get().Frame(1.f / 60.f);
        leave += Ms(t0);
    }
    // Turns the sums into means per iteration.
    const double k = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / k;
    state.counters["reopen_ms"] = reopen / k;
    state.counters["leave_ms"] = leave / k;
    Engine::Get().Reset();
}
BENCHMARK(BM_FriendsRanking)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
