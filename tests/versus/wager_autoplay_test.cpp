// The wager match end to end in the composed scenes: the bot goes from the menu
// through the venue pages, the search and the match; its report matches the profile.
#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "shell/menu_pages.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

// Each test starts without an audio backend, with cleared quit state and the real scenes
// registered. A test sets the coins first, then calls Run, which plays until the bot asks to quit.
class WagerAutoplay : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::AppControl::Reset();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        RegisterGame();
    }
    void TearDown() override {
        // entryChosen is static and outlives the fixture, so it is put back here for the tests
        // that follow.
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    // Captures everything printed during the play and parses it as one JSON value, so any other
    // output in that time would spoil the report.
    nlohmann::json Run(const std::string& mode) {
        EXPECT_TRUE(eng::SceneManager::LoadScene("StartScene"));
        eng::Engine::Get().Frame(0.f);
        EXPECT_TRUE(eng::Autoplay::Start(mode));
        testing::internal::CaptureStdout();
        // The cap of 36,000 frames ends a stuck bot's run, and the quitRequested check below then
        // fails.
        for (int i = 0; i < 60 * 600 && !eng::AppControl::quitRequested(); ++i) Frames(1);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(eng::AppControl::quitRequested());
        EXPECT_EQ(eng::AppControl::quitStatus(), 0);
        // With exceptions off, bad text gives a discarded value instead of a throw, which is why
        // the callers assert is_object() before reading fields.
        return nlohmann::json::parse(out, nullptr, false);
    }
};

TEST_F(WagerAutoplay, TheReportedCoinsAreTheProfilesAndPlayAgainReturnsToTheVenuePages) {
    eng::PlayerPrefs::SetInt("Coin_Count", 500);
    eng::Autoplay::skill = 0.8f;
    nlohmann::json j = Run("wager:2");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["venue"], 2);
    const int fee = j["fee"];
    // The mode counts venues from 1 and the table from 0, so "wager:2" pays classicEntryFee[1].
    EXPECT_EQ(fee, LoadVenueTables().classicEntryFee[1]);
    EXPECT_EQ(j["coins_before"], 500);
    EXPECT_NE(j["player_score"], j["competitor_score"]);
    EXPECT_EQ(j["won"].get<bool>(),
              j["player_score"].get<int>() > j["competitor_score"].get<int>());
    // The pot holds both stakes. With a fee of 100, a win gives 500 - 100 + 200 = 600 and a loss
    // leaves 400.
    const int after = 500 - fee + (j["won"].get<bool>() ? 2 * fee : 0);
    EXPECT_EQ(j["coins_after"], after);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin_Count"), after);

    eng::Button* replay = eng::FindButton("Btn_Replay");
    ASSERT_TRUE(replay);
    replay->Press();
    Frames(3);
    eng::GameObject* pages = eng::GameObject::Find("ClassicSelectPanel");
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->activeInHierarchy());
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin_Count"),
              after);  // nothing taken until a new search ends
}

TEST_F(WagerAutoplay, WithTooFewCoinsItReportsTheShopAndTakesNothing) {
    const int fee = LoadVenueTables().classicEntryFee[0];
    eng::PlayerPrefs::SetInt("Coin_Count", fee - 1);
    nlohmann::json j = Run("wager:1");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["fee"], fee);
    EXPECT_EQ(j["reason"], "not enough coins");
    // Only the key's presence is checked here, not its value.
    EXPECT_TRUE(j.contains("shop_opened"));
    EXPECT_EQ(j["coins_after"], fee - 1);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin_Count"), fee - 1);
}

}  // namespace
