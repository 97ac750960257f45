/*
 * Drives a first session from the start scene to the menu, through one Arcade game and back,
 * checking scene names and stored preferences on the way. The fixture registers the game's scenes
 * and supplies the waiting helpers; each step runs frames until a condition holds or a frame limit
 * is spent. The steps depend on each other: the coin count saved after the tutorial is the base
 * for the check after the game.
 */
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "rules/single_model_controller.h"
#include "scenes/registry.h"
#include "scenes/swipe_bot.h"
#include "shell/menu_pages.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class FirstStart : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::AppControl::Reset();
        RegisterGame();
    }
    // entryChosen is static and outlives the fixture, so it is cleared here to keep one test's
    // choice from reaching the next.
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    // Tests the condition before each frame and once more at the end, so a condition that already
    // holds costs no frames.
    bool Until(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    bool Press(const std::string& name) {
        if (!Until([&] { return eng::FindButton(name) != nullptr; }, 120)) return false;
        return eng::FindButton(name)->Press();
    }
    static std::string Scene() { return eng::SceneManager::GetActiveScene()->name(); }
};
}  // namespace

// A new player: the tutorial (played by its bot), the menu, the single-player
// page, an Arcade game played through the input path, the result, and home.
TEST_F(FirstStart, TutorialThenMenuThenAGameAndHomeAgain) {
    eng::SceneManager::LoadScene("StartScene");
    Frames(1);
    ASSERT_TRUE(eng::Autoplay::Start("tutorial"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Until([] { return eng::AppControl::quitRequested(); }, 60 * 600));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(Scene(), "MenuScene");
    // The default of 1 makes a missing key fail: only a stored 0 passes.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("New_Guide", 1), 0);
    int coins = eng::PlayerPrefs::GetInt("Coin_Count", 0);
    EXPECT_GT(coins, 0);  // the tutorial's coin bonus
    EXPECT_GT(eng::PlayerPrefs::GetInt("Cash_Count", 0), 0);
    // The tutorial's bot is done; from here on the test plays like a person.
    eng::AppControl::Reset();
    for (auto* go : eng::AllGameObjects())
        if (go->name() == "Autoplay") eng::GameObject::Destroy(go);
    Frames(2);

    ASSERT_TRUE(Press("Btn_SinglePlayer"));
    ASSERT_TRUE(Press("Btn_Mode_Arcade"));
    ASSERT_TRUE(Until([] { return Scene() == "S2"; }, 300));
    auto* botGo = eng::GameObject::Create("Player's thumb");
    auto* bot = botGo->AddComponent<SwipeBot>();
    bot->skill = 0.3f;
    // The null check comes first because the bot may ask while no controller exists.
    bot->mayThrow = [] { return GameController::share && !GameController::share->IsTimeOut(); };
    // Decline the offer when it comes; stop at the result screen.
    ASSERT_TRUE(Until(
        [] {
            // Runs on every poll, so the offer is declined whenever it appears.
            if (eng::Button* no = eng::FindButton("Btn_NoUse")) no->Press();
            return eng::GameObject::Find("GameOverMenu") != nullptr;
        },
        60 * 900));
    auto* ctl = dynamic_cast<SingleModelController*>(GameController::share.get());
    ASSERT_NE(ctl, nullptr);
    int score = ctl->GetScore();
    int reward = ctl->GetReward();
    EXPECT_GT(ctl->_player.Shots(), 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SR_Arcade", -1), score);
    // With 50 coins before and a reward of 20, exactly 70 must be stored.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Coin_Count", -1), coins + reward);
    ASSERT_TRUE(Press("Btn_Home"));
    EXPECT_TRUE(Until([] { return Scene() == "MenuScene"; }, 10));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("New_Guide", 1), 0);
}
