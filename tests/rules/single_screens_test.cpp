/*
 * Drives the single-player mode screens in their real venue scenes and checks what the player
 * would see. Most tests enter a mode through the start scene, put the controller into the state
 * they need, open a panel by its animator and let frames pass before reading objects back by name.
 * Controller, offer, player prefs, time scale and audio backend are shared static state, so the
 * order matters: enter first, set scores or balls next, open the panel last. Tests that loop over
 * cases reset the engine after each one, which leaves the pointers from that round unusable.
 */
#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/input/focus.h"
#include "platform/services/automation.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/single_modes.h"
#include "rules/single_screens.h"
#include "scenes/autoplay.h"
#include "scenes/registry.h"
#include "shell/menu_pages.h"
#include "shell/panel_manager.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

TEST(SingleScreens, SuccessRateTruncatesAndIsZeroWithoutThrows) {
    struct Case {
        int goals, shots, rate;
    } cases[] = {{7, 9, 77}, {0, 0, 0}, {3, 3, 100}, {1, 3, 33}, {2, 3, 66}};
    for (auto& c : cases) EXPECT_EQ(SuccessRate(c.goals, c.shots), c.rate) << c.goals << "/" << c.shots;
}

namespace {
// A mode entered the way the menu enters it, in its composed venue scene.
class ScreensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGame();
        // The flag is static and would outlive the engine, so TearDown sets it back to false for
        // whichever test runs next.
        StartSceneCore::entryChosen = true;
    }
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    // Loads the start scene, asks for the mode, then polls up to 300 frames because the venue
    // arrives some frames later. Five more frames let the new scene settle. The final cast gives
    // null if no single-mode controller turned up, so callers assert on it before use.
    SingleModelController* Enter(const std::string& mode) {
        eng::SceneManager::LoadScene("StartScene");
        Frames(1);
        EXPECT_TRUE(EnterSingleMode(mode));
        for (int i = 0; i < 300 && !dynamic_cast<SingleModelController*>(GameController::share.get()); ++i) Frames(1);
        Frames(5);
        return dynamic_cast<SingleModelController*>(GameController::share.get());
    }
    // Gives null both when no object has the name and when the object carries no text.
    eng::Text* TextOf(const std::string& name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go ? go->GetComponent<eng::Text>() : nullptr;
    }
};
}  // namespace

TEST_F(ScreensTest, TheOfferNamesWhatTheModeRunsOutOf) {
    struct Case {
        const char* mode;
        const char* title;
        const char* extra;
    } cases[] = {{"timeattack", "Extra Time", "+15 Sec"}, {"arcade", "Extra Ball", "+3 Ball"}};
    for (auto& c : cases) {
        SingleModelController* ctl = Enter(c.mode);
        ASSERT_NE(ctl, nullptr) << c.mode;
        ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
        Frames(2);
        ASSERT_NE(TextOf("ExtraTitle"), nullptr);
        EXPECT_EQ(TextOf("ExtraTitle")->text, c.title);
        EXPECT_EQ(TextOf("ExtraText")->text, c.extra);
        // Drops the scene and its panels, so the next mode's lookups by name cannot find the texts
        // of this one.
        eng::Engine::Get().Reset();
    }
}

TEST_F(ScreensTest, PayingForTheOfferRelivesAndWithoutCashTheOfferStays) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    // Time out with no balls left is the state the offer is made in; the last checks show that
    // paying undoes both.
    ctl->_isTimeOut = true;
    ctl->SetLeftBall(0);
    ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
    Frames(2);
    SingleExtraUIManager* offer = SingleExtraUIManager::share.get();
    ASSERT_NE(offer, nullptr);
    offer->Use();  // no cash, no shop in this scene: nothing is paid, the offer stays
    Frames(2);
    EXPECT_TRUE(offer->gameObject()->activeSelf());
    EXPECT_EQ(ctl->LeftBall(), 0);
    // 25 cash is paid in and 15 remains, so the offer costs 10, and the three balls are the "+3
    // Ball" it promises. No frame runs after Use, so payment and relive must both happen inside
    // the call.
    GlobalData::share->AddUserMoney(MoneyType::Cash, 25);
    offer->Use();
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 15);
    EXPECT_EQ(ctl->LeftBall(), 3);
    EXPECT_FALSE(ctl->IsTimeOut());
}

TEST_F(ScreensTest, AnUnansweredOfferDeclinesItselfAfterItsTime) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    ctl->_isTimeOut = true;
    ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
    Frames(2);
    SingleExtraUIManager* offer = SingleExtraUIManager::share.get();
    float stay = offer->_stayTime;
    ASSERT_GT(stay, 0.f);
    // Half the stay time in frames at 60 a second. The fill must then be near one half, with 0.05
    // of room for frames lost while the panel opened.
    Frames(static_cast<int>(stay * 60 * 0.5f));
    EXPECT_NEAR(offer->_progressImage->fillAmount, 0.5f, 0.05f);
    EXPECT_EQ(eng::GameObject::Find("GameOverMenu"), nullptr);
    // The other half and ten frames to spare, by which time the offer must have given way to the
    // game over menu.
    Frames(static_cast<int>(stay * 60 * 0.5f) + 10);
    EXPECT_NE(eng::GameObject::Find("GameOverMenu"), nullptr);
}

TEST_F(ScreensTest, PauseStopsTimeAndReplayRestartsAtNormalSpeed) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    Frames(240);  // past the countdown
    // A count changed by hand lets the later comparison with _ballCount show that replay refills
    // the balls.
    ctl->SetLeftBall(2);
    eng::FindButton("Btn_Pause")->Press();
    Frames(2);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.f);
    ASSERT_NE(TextOf("Stat2"), nullptr);  // the statistics are filled
    // The checks follow with no frame between, so the press itself must restore time scale, balls
    // and countdown.
    eng::FindButton("Btn_PauseReplay")->Press();
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(ctl->LeftBall(), ctl->_ballCount);
    EXPECT_TRUE(ctl->IsTimeOut());  // a new countdown runs before throwing reopens
}

// The tag goes with a score that equals the stored best: 12 against 12 has it, 12 against 30 does
// not. 0 against 0 is equal too but earns no tag, since nothing was scored.
TEST_F(ScreensTest, TheHighScoreTagComesAfterTheEntryAnimationForANonZeroBest) {
    struct Case {
        int score, stored;
        bool tag;
    } cases[] = {{12, 12, true}, {12, 30, false}, {0, 0, false}};
    for (auto& c : cases) {
        SingleModelController* ctl = Enter("arcade");
        ASSERT_NE(ctl, nullptr);
        ctl->_player.SetScore(c.score);
        // Score and stored best are both in place before the panel opens, because the menu reads
        // them from there on.
        eng::PlayerPrefs::SetInt("SR_Arcade", c.stored);
        ctl->_menuManager->OpenPanel(ctl->_gameOverMenu.get());
        Frames(1);
        EXPECT_EQ(eng::GameObject::Find("HighScoreTag"), nullptr);  // not during the entry animation
        Frames(60);
        EXPECT_EQ(eng::GameObject::Find("HighScoreTag") != nullptr, c.tag) << c.score << " vs " << c.stored;
        EXPECT_EQ(TextOf("Stat0")->text, std::to_string(c.score));
        eng::Engine::Get().Reset();
    }
}

TEST_F(ScreensTest, AModeResultScreenStoresABetterScoreAndOpensItsButtons) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    auto* go = eng::GameObject::Create("ArcadeResult");
    // Kept inactive while its fields are wired by hand, so that the screen's enabling code first
    // runs at SetActive(true) below, with the references and scores set.
    go->SetActive(false);
    auto* screen = go->AddComponent<ArcadeUIManager>();
    auto* buttons = eng::GameObject::Create("Buttons", go->transform());
    auto* anim = buttons->AddComponent<eng::Animator>();
    buttons->SetActive(false);
    auto* mgr = go->AddComponent<PanelManager>();
    screen->_controller = ctl;
    screen->_buttonManager = mgr;
    screen->_menu = anim;
    auto* t = eng::GameObject::Create("Success", go->transform())->AddComponent<eng::Text>();
    screen->_successText = t;
    ctl->_player.SetScore(40);
    ctl->_player.SetShots(9);
    ctl->_player.SetGoals(7);
    // A stored 25 is below the 40 just scored, so opening the screen must overwrite it.
    eng::PlayerPrefs::SetInt("SR_Arcade", 25);
    go->SetActive(true);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SR_Arcade"), 40);
    EXPECT_EQ(t->text, "77%");
    EXPECT_TRUE(buttons->activeSelf());
    // Closing the screen must also leave its panel manager with no open panel, or the next opening
    // would start from a stale one.
    go->SetActive(false);
    EXPECT_FALSE(mgr->m_Open);
}

// A call comes in: the running game pauses as its pause button would, the sound
// is held, and coming back changes nothing until the player resumes.
TEST_F(ScreensTest, AnInterruptionPausesTheRunningGameAndHoldsTheSoundUntilResumed) {
    auto silent = std::make_unique<eng::SilentAudio>();
    // Install takes over the ownership, so this plain pointer is kept to look at the backend. It
    // must not be used once another backend is installed at the end of the test.
    eng::SilentAudio* audio = silent.get();
    eng::AudioBackend::Install(std::move(silent));
    SingleModelController* ctl = Enter("timeattack");
    ASSERT_NE(ctl, nullptr);
    Frames(240);  // past the countdown, the clock running
    eng::AppFocus::Set(false);
    Frames(2);
    eng::GameObject* pause = eng::GameObject::Find("PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_TRUE(audio->allPaused);
    eng::AppFocus::Set(true);
    // Half a second after the focus is back, menu, stopped time and held sound must all still be
    // there; only the continue button ends them.
    Frames(30);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_TRUE(audio->allPaused);
    eng::FindButton("Btn_Continue")->Press();
    Frames(60);  // the panel's closing animation
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_FALSE(audio->allPaused);
    EXPECT_FALSE(pause->activeSelf());

    // With the result up there is no game to pause: the sound is only held while away.
    ctl->_isTimeOut = true;
    ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
    Frames(2);
    eng::AppFocus::Set(false);
    Frames(2);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(audio->allPaused);
    // Here the sound returns with the focus itself, without a frame or a press, because no pause
    // menu was opened.
    eng::AppFocus::Set(true);
    EXPECT_FALSE(audio->allPaused);
    eng::AudioBackend::Install(nullptr);
}
