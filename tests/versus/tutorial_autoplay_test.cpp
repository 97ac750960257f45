/*
 * Lets the bot play the tutorial from the start scene until the program asks to quit, then
 * compares separate accounts of that run. The stored preferences, the JSON printed to standard
 * output and the analytics lines must agree on the finished guide and its bonus. The fixture
 * routes analytics into a vector and registers the game before a scene is loaded.
 */
#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "rules/controller_creator.h"
#include "scenes/game_scene.h"
#include "scenes/registry.h"
#include "scenes/tutorial_scene.h"
#include "shell/menu_pages.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

class TutorialAutoplay : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::AppControl::Reset();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Analytics::sink = [this](const std::string& l) { analytics.push_back(l); };
        RegisterGame();  // the venues, the tutorial's templates and its bot
    }
    void TearDown() override {
        // The sink captures this fixture, so it is dropped before the fixture goes away.
        eng::Analytics::sink = nullptr;
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    std::vector<std::string> analytics;
};

TEST_F(TutorialAutoplay, TheBotPlaysToTheRewardGoesHomeAndTheProfileHoldsTheBonus) {
    eng::Autoplay::skill = 0.5f;  // the command line's default
    ASSERT_TRUE(eng::SceneManager::LoadScene("StartScene"));
    eng::Engine::Get().Frame(0.f);
    ASSERT_TRUE(eng::Autoplay::Start("tutorial"));
    testing::internal::CaptureStdout();
    // Ten minutes of play at most.
    for (int i = 0; i < 60 * 600 && !eng::AppControl::quitRequested(); ++i) Frames(1);
    // Taken before the first assertion, since a fatal failure returns at once and would leave
    // standard output captured.
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(eng::AppControl::quitRequested());
    EXPECT_EQ(eng::AppControl::quitStatus(), 0);
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MenuScene");
    // The fallbacks 1 and -1 differ from the expected values, so a key that was never stored fails
    // here.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("New_Guide", 1), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin_Count", -1), 200);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Cash_Count", -1), 10);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["mode"], "tutorial");
    EXPECT_EQ(j["step"], 8);
    EXPECT_EQ(j["coins"], 200);
    EXPECT_EQ(j["cash"], 10);
    EXPECT_EQ(j["new_guide"], 0);
    EXPECT_GE(j["goals"].get<int>(), 5);  // the first, three in a row, and the bank shot
    EXPECT_GE(j["shots"].get<int>(), j["goals"].get<int>());
    std::vector<std::string> tutorial;
    for (auto& l : analytics)
        if (l.find("\"event\":\"tutorial\"") != std::string::npos) tutorial.push_back(l);
    // Comparing the whole list also rules out a skip, a second finish or a wrong order.
    EXPECT_EQ(tutorial, (std::vector<std::string>{R"({"event":"tutorial","tutorial":"enter"})",
                                                  R"({"event":"tutorial","tutorial":"finish"})"}));
}

}  // namespace
