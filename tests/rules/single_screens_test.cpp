/*
 * Drives the screens of a single-player game (the relive offer, pause, results, mission intro and
 * full-screen ads) through their own buttons, the back key and native messages, inside a composed
 * venue scene. Mode tests enter through the start scene, write the controller's state directly
 * instead of playing to it, open a panel and run frames before reading labels by object name.
 * Lines sent to the native side collect in the fixture, so requests and statistics can be counted.
 * Tests that enter a mode in a loop reset the engine between rounds, which ends the life of every
 * scene pointer from that round.
 */
#include "rules/single_screens.h"

#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/single_modes.h"
#include "rules/task.h"
#include "scenes/autoplay.h"
#include "scenes/registry.h"
#include "services/ad_manager.h"
#include "services/dialogs.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "shooting/hoop_core.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

// Integer percentages are cut, not rounded: 7 of 9 is 77.7 and gives 77, 2 of 3 is 66.6 and gives
// 66. The 0/0 case guards the division, since a result screen can open before a ball is thrown.
TEST(SingleScreens, SuccessRateTruncatesAndIsZeroWithoutThrows) {
    struct Case {
        int goals, shots, rate;
    } cases[] = {{7, 9, 77}, {0, 0, 0}, {3, 3, 100}, {1, 3, 33}, {2, 3, 66}};
    for (auto& c : cases)
        EXPECT_EQ(SuccessRate(c.goals, c.shots), c.rate) << c.goals << "/" << c.shots;
}

namespace {
// A mode entered the way the menu enters it, in its composed venue scene.
class ScreensTest : public EngineTest {
protected:
    // The base fixture goes first, then the game's registrations, because Enter loads scenes by
    // name. The entry flag and the log hook are statics that outlive the test, so whatever is set
    // here has to be undone in TearDown.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGame();
        StartSceneCore::entryChosen = true;
        eng::AudioBackend::Install(nullptr);
        // The hook captures this fixture, so it may not stay installed once the fixture is
        // destroyed.
        eng::NativeOutbox::log = [this](const std::string& line) { bridge.push_back(line); };
    }
    // The hook is dropped before the base fixture tears down, so nothing sent during that teardown
    // is recorded. The entry flag goes back to false for whichever test runs next.
    void TearDown() override {
        eng::NativeOutbox::log = nullptr;
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    // Counts lines, not occurrences: a line holding the fragment twice adds one. The lines pile up
    // from SetUp on, so a count covers the whole test.
    int Bridge(const std::string& fragment) const {
        int n = 0;
        for (auto& l : bridge) n += l.find(fragment) != std::string::npos;
        return n;
    }
    // The cast is unchecked, so the installed backend must be a SilentAudio. The list also holds
    // sounds from entering the mode; callers compare against an earlier count.
    int Played(const std::string& name) {
        auto& v = static_cast<eng::SilentAudio&>(eng::AudioBackend::Current()).played;
        return static_cast<int>(std::count(v.begin(), v.end(), name));
    }
    /// The game's offer, opened as a game that ran out opens it.
    SingleExtraUIManager* OpenOffer(SingleModelController* ctl) {
        // Time-out and zero balls are written by hand, so a later count of 3 balls and an open
        // game can only come from the relive. The caller checks the returned pointer, which is
        // read only after the panel has had its frames.
        ctl->_isTimeOut = true;
        ctl->SetLeftBall(0);
        ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
        Frames(2);
        return SingleExtraUIManager::share.get();
    }
    /// Closes the full-screen ads up, as the player does with their close buttons (the
    /// first pause brings an interstitial over the pause screen, which holds the game).
    static void CloseAds() {
        // With no ad up the loop finds nothing, so this can be called whether or not the pause
        // brought one.
        for (auto* go : eng::AllGameObjects())
            if (auto* o = go->GetComponent<AdOverlay>()) o->Close();
        Frames(1);
    }
    // A missing object and one hidden by a parent both give false, so a negative check holds in
    // either case.
    static bool Active(const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    std::vector<std::string> bridge;

    // Goes through the start scene and the menu's own entry call, so the scene is composed as in a
    // real game. It returns null when no single-player controller turns up, which is why callers
    // assert on the result first.
    SingleModelController* Enter(const std::string& mode) {
        eng::SceneManager::LoadScene("StartScene");
        Frames(1);
        EXPECT_TRUE(EnterSingleMode(mode));
        // The scene change takes a number of frames, so the controller is polled. The limit of 300
        // turns a failed load into a null result instead of an endless loop.
        for (int i = 0;
             i < 300 && !dynamic_cast<SingleModelController*>(GameController::share.get()); ++i)
            Frames(1);
        Frames(5);
        return dynamic_cast<SingleModelController*>(GameController::share.get());
    }
    // Null means either no such object or one without a Text; callers that dereference directly
    // rely on the panel being open.
    eng::Text* TextOf(const std::string& name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go ? go->GetComponent<eng::Text>() : nullptr;
    }
};
}  // namespace

// The same panel serves both kinds of mode: one that runs out of time offers seconds, one that
// runs out of balls offers balls.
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
        // The next round enters another mode from an empty engine; ctl is dead from here on.
        eng::Engine::Get().Reset();
    }
}

TEST_F(ScreensTest, PayingForTheOfferRelivesAndWithoutCashTheOfferStays) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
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
    // 25 in cash less the offer's cost of 10 leaves 15. The checks follow without a frame in
    // between, so the payment and the relive both have to happen inside Use.
    GlobalData::share->AddUserMoney(MoneyType::Cash, 25);
    offer->Use();
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 15);
    EXPECT_EQ(ctl->LeftBall(), 3);
    EXPECT_FALSE(ctl->IsTimeOut());
}

// Tests both sides of the price. With a cost of 10, the player holds 9 and keeps all 9, then gets
// 1 more and ends at 0 with three balls. Reading the cost from the offer keeps the test valid if
// the price changes.
TEST_F(ScreensTest, TheOfferIsBoughtWithExactlyItsCostAndNotWithOneLess) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    SingleExtraUIManager* offer = OpenOffer(ctl);
    ASSERT_NE(offer, nullptr);
    GlobalData::share->AddUserMoney(MoneyType::Cash, offer->_extraCost - 1);
    offer->Use();
    Frames(2);
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), offer->_extraCost - 1);
    EXPECT_EQ(ctl->LeftBall(), 0);
    GlobalData::share->AddUserMoney(MoneyType::Cash, 1);
    // Called on the offer itself rather than through its button, so whatever the refused attempt
    // opened on top does not matter.
    offer->Use();
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 0);
    EXPECT_EQ(ctl->LeftBall(), 3);
}

TEST_F(ScreensTest, AnUnansweredOfferDeclinesItselfAfterItsTime) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    ctl->_isTimeOut = true;
    ctl->_menuManager->OpenPanel(ctl->_extraMenu.get());
    Frames(2);
    SingleExtraUIManager* offer = SingleExtraUIManager::share.get();
    float stay = offer->_stayTime;
    // The frame counts below are derived from this time; at zero the test would run no waiting
    // frames and prove nothing.
    ASSERT_GT(stay, 0.f);
    // Half the stay at 60 frames a second. The tolerance on the fill absorbs the two frames
    // already run and the cut to a whole frame count.
    Frames(static_cast<int>(stay * 60 * 0.5f));
    EXPECT_NEAR(offer->_progressImage->fillAmount, 0.5f, 0.05f);
    EXPECT_EQ(eng::GameObject::Find("GameOverMenu"), nullptr);
    // The second half plus ten spare frames, which cover the rounding and the step from the
    // declined offer to the result panel.
    Frames(static_cast<int>(stay * 60 * 0.5f) + 10);
    EXPECT_NE(eng::GameObject::Find("GameOverMenu"), nullptr);
}

TEST_F(ScreensTest, PauseStopsTimeAndReplayRestartsAtNormalSpeed) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    Frames(240);  // past the countdown
    ctl->SetLeftBall(2);
    // The eight displayed values all differ, so two swapped rows cannot pass. The stored best of
    // 30 lies above the score of 17, so the second row must come from the store, and 7 goals in 9
    // shots give the 77%.
    ctl->_player.SetScore(17);
    ctl->_player.SetShots(9);
    ctl->_player.SetGoals(7);
    ctl->_player.SetClearGoals(4);
    ctl->_player.SetMaxCombs(5);
    ctl->_player.SetHoopGoals(2);
    eng::PlayerPrefs::SetInt("SR_Arcade", 30);
    eng::FindButton("Btn_Pause")->Press();
    Frames(2);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.f);
    // The statistics of the game so far, row by row.
    const char* rows[8] = {"17", "30", "9", "7", "4", "77%", "2", "5"};
    for (int i = 0; i < 8; ++i) {
        eng::Text* t = TextOf("Stat" + std::to_string(i));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->text, rows[i]) << "row " << i;
    }
    CloseAds();
    // The time scale is read with no frame after the press, so the button has to restore it
    // itself; otherwise the new game would begin with time still stopped.
    eng::FindButton("Btn_PauseReplay")->Press();
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(ctl->LeftBall(), ctl->_ballCount);
    EXPECT_TRUE(ctl->IsTimeOut());  // a new countdown runs before throwing reopens
}

// A score equal to the stored best earns the tag: 12 against 12 shows it, 12 against 30 does not.
// 0 against 0 is also equal, yet a game without points must not be celebrated.
TEST_F(ScreensTest, TheHighScoreTagComesAfterTheEntryAnimationForANonZeroBest) {
    struct Case {
        int score, stored;
        bool tag;
    } cases[] = {{12, 12, true}, {12, 30, false}, {0, 0, false}};
    for (auto& c : cases) {
        SingleModelController* ctl = Enter("arcade");
        ASSERT_NE(ctl, nullptr);
        ctl->_player.SetScore(c.score);
        // Stored before the panel opens, so that the screen finds this best when it compares.
        eng::PlayerPrefs::SetInt("SR_Arcade", c.stored);
        ctl->_menuManager->OpenPanel(ctl->_gameOverMenu.get());
        Frames(1);
        EXPECT_EQ(eng::GameObject::Find("HighScoreTag"),
                  nullptr);  // not during the entry animation
        // One second, long enough for the entry animation to finish and the tag to appear if it is
        // due.
        Frames(60);
        EXPECT_EQ(eng::GameObject::Find("HighScoreTag") != nullptr, c.tag)
            << c.score << " vs " << c.stored;
        EXPECT_EQ(TextOf("Stat0")->text, std::to_string(c.score));
        eng::Engine::Get().Reset();
    }
}

TEST_F(ScreensTest, AModeResultScreenStoresABetterScoreAndOpensItsButtons) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    auto* go = eng::GameObject::Create("ArcadeResult");
    // Kept inactive while the components are added and wired, because activation is what makes the
    // screen read the controller, store the score and open its buttons. Active from the start, it
    // would do so with its fields still unset.
    go->SetActive(false);
    auto* screen = go->AddComponent<ArcadeUIManager>();
    auto* buttons = eng::GameObject::Create("Buttons", go->transform());
    auto* anim = buttons->AddComponent<eng::Animator>();
    // Hidden first, so that finding the buttons active later proves the screen opened them.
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
    eng::PlayerPrefs::SetInt("SR_Arcade", 25);
    // Activation does all the work at once: 40 beats the stored 25 and replaces it, 7 of 9 becomes
    // 77%, and the button panel opens.
    go->SetActive(true);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SR_Arcade"), 40);
    EXPECT_EQ(t->text, "77%");
    EXPECT_TRUE(buttons->activeSelf());
    // Hiding the screen must also release the panel its manager holds open.
    go->SetActive(false);
    EXPECT_FALSE(mgr->m_Open);
}

TEST_F(ScreensTest, WithAVideoTheButtonShowsOnlyTheVideoAndTheOfferWaitsForItsAnswer) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    // Set before the offer opens, so the panel comes up in its video form and the button asks for
    // a video instead of cash.
    GameSDKManager::share->hasVideo = true;
    SingleExtraUIManager* offer = OpenOffer(ctl);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Active("VideoIcon"));
    EXPECT_FALSE(Active("CostText"));  // not "10" under the video icon
    EXPECT_FALSE(Active("UseIcon"));
    eng::FindButton("Btn_Use")->Press();
    EXPECT_EQ(Bridge(R"("method":"showVideo","args":[2,3])"), 1);
    // The video plays far longer than the offer waits: the offer holds meanwhile.
    Frames(static_cast<int>(offer->_stayTime * 60) + 120);
    EXPECT_TRUE(offer->awaitingVideo());
    EXPECT_EQ(eng::GameObject::Find("GameOverMenu"), nullptr);
    // The native answer grants the balls and reopens the game within the delivery, with no frame
    // needed. The relive is then logged once, under the mode's name.
    eng::NativeInbox::Deliver("OnMessageVideoRelive", "3");
    EXPECT_EQ(ctl->LeftBall(), 3);
    EXPECT_FALSE(ctl->IsTimeOut());
    EXPECT_EQ(Bridge(R"("video","Relive","ARCADE")"), 1);
}

TEST_F(ScreensTest, AVideoThatDidNotPlayHandsTheOfferBackAndALateReliveIsNeitherGrantedNorCounted) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    GameSDKManager::share->hasVideo = true;
    SingleExtraUIManager* offer = OpenOffer(ctl);
    eng::FindButton("Btn_Use")->Press();
    ASSERT_TRUE(offer->awaitingVideo());
    // An answer of 0 ends the wait but grants nothing and logs nothing, so the offer can be
    // answered again.
    eng::NativeInbox::Deliver("OnMessageVideoRelive", "0");  // no video played
    EXPECT_FALSE(offer->awaitingVideo());
    EXPECT_EQ(ctl->LeftBall(), 0);
    EXPECT_EQ(Bridge(R"("Relive")"), 0);
    eng::FindButton("Btn_NoUse")->Press();  // the player declines: the game ends
    Frames(2);
    ASSERT_NE(eng::GameObject::Find("GameOverMenu"), nullptr);
    // The same message that would have granted three balls now meets a finished game, so both the
    // ball count and the log must stay at zero.
    eng::NativeInbox::Deliver("OnMessageVideoRelive", "3");  // too late
    EXPECT_EQ(ctl->LeftBall(), 0);
    EXPECT_EQ(Bridge(R"("Relive")"), 0);
}

TEST_F(ScreensTest, WithoutCashTheOfferOpensTheShopOnItsCashPageOrSaysThereIsNone) {
    for (bool withShop : {false, true}) {
        SingleModelController* ctl = Enter("arcade");
        ASSERT_NE(ctl, nullptr);
        // Every venue carries the shop under its canvas; without it the offer says so.
        eng::Transform* canvas = eng::GameObject::FindWithTag("Canvas")->transform();
        eng::Transform* shopT = canvas->Find("Shop");
        ASSERT_NE(shopT, nullptr);
        eng::GameObject* shop = shopT->gameObject();
        eng::Transform* cashT = shopT->Find("Panel_Cash");
        ASSERT_NE(cashT, nullptr);
        eng::GameObject* cash = cashT->gameObject();
        if (!withShop) {
            // The frame lets the destruction take effect before the offer looks for a shop.
            eng::GameObject::Destroy(shop);
            Frames(1);
        }
        SingleExtraUIManager* offer = OpenOffer(ctl);
        eng::FindButton("Btn_Use")->Press();
        Frames(2);
        EXPECT_TRUE(offer->gameObject()->activeSelf()) << withShop;
        EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 0);
        // The notice is created beneath the offer, so searching its children is enough; with a
        // shop present there must be none.
        TextDialogPanel* notice = offer->gameObject()->GetComponentInChildren<TextDialogPanel>();
        if (withShop) {
            EXPECT_EQ(notice, nullptr);
            EXPECT_TRUE(shop->activeSelf());
            EXPECT_TRUE(cash->activeSelf());
        } else {
            ASSERT_NE(notice, nullptr);
            EXPECT_NE(notice->_tipsText->text.find("shop"), std::string::npos);
            // The offer does not run out while the player reads it.
            Frames(static_cast<int>(offer->_stayTime * 60) + 60);
            EXPECT_EQ(eng::GameObject::Find("GameOverMenu"), nullptr);
        }
        eng::Engine::Get().Reset();
    }
}

TEST_F(ScreensTest, BonusTipsShowForTheirMomentAndGo) {
    SingleModelController* ctl = Enter("timeattack");
    ASSERT_NE(ctl, nullptr);
    Frames(240);  // past the countdown
    HoopCore* hoop = HoopCore::share.get();
    hoop->ShowBonus();
    // Type and value are written after ShowBonus, so the goal collects a known score bonus
    // whatever the call itself chose.
    hoop->_bonusType = HoopBonusType::SCORE;
    hoop->_value = 4;
    Frames(1);
    EXPECT_TRUE(Active("BonusActiveTip"));
    // Reports the goal straight to the controller, without a throw. The tips are checked with no
    // frame in between, so they have to swap within this call.
    ctl->OnGoal(GoalType::HOOP);  // collects it
    EXPECT_FALSE(hoop->IsBonusShow());
    EXPECT_FALSE(Active("BonusActiveTip"));  // the offer's tip goes with the offer
    EXPECT_TRUE(Active("BonusGetTip"));
    Frames(120);
    EXPECT_FALSE(Active("BonusGetTip"));  // "BONUS!" was up for its moment only
}

TEST_F(ScreensTest, MatchScreenButtonsPlayTheButtonSound) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    Frames(240);
    // Entering the mode may already have played the sound, so only the difference counts: four
    // presses in the loop, then declining the offer and replaying make six.
    int before = Played("button");
    for (const char* b : {"Btn_Pause", "Btn_Continue", "Btn_Pause", "Btn_PauseReplay"}) {
        ASSERT_NE(eng::FindButton(b), nullptr) << b;
        eng::FindButton(b)->Press();
        Frames(30);
    }
    EXPECT_EQ(Played("button") - before, 4);
    OpenOffer(ctl);
    eng::FindButton("Btn_NoUse")->Press();
    Frames(60);
    ASSERT_NE(eng::FindButton("Btn_Replay"), nullptr);
    eng::FindButton("Btn_Replay")->Press();
    EXPECT_EQ(Played("button") - before, 6);
}

TEST_F(ScreensTest, TheBackKeyPausesAGameAndClosesThePauseScreen) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    Frames(240);
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(2);
    EXPECT_TRUE(ctl->IsPause());
    EXPECT_TRUE(Active("PauseMenu"));
    // An open ad takes the back key before the pause screen does, so the second press would
    // otherwise only close the ad.
    CloseAds();
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(30);
    EXPECT_FALSE(ctl->IsPause());
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_FALSE(Active("PauseMenu"));
}

// A call comes in: the running game pauses as its pause button would, the sound
// is held, and coming back changes nothing until the player resumes.
TEST_F(ScreensTest, AnInterruptionPausesTheRunningGameAndHoldsTheSoundUntilResumed) {
    auto silent = std::make_unique<eng::SilentAudio>();
    // The raw pointer is taken before ownership moves to the backend; it is the test's only way to
    // read allPaused.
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
    // Regaining focus must not resume anything: the game stays paused and silent until Continue is
    // pressed.
    eng::AppFocus::Set(true);
    Frames(30);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_TRUE(audio->allPaused);
    CloseAds();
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
    // Here no pause screen holds the sound, so regaining focus releases it at once, without a
    // frame or a button.
    eng::AppFocus::Set(true);
    EXPECT_FALSE(audio->allPaused);
    // Replaces the test's own backend, so audio must not be used after this.
    eng::AudioBackend::Install(nullptr);
}

// Nothing runs under a full-screen ad, and the back key closes the ad before anything else.
TEST_F(ScreensTest, NothingRunsUnderAFullScreenAdAndTheBackKeyClosesItFirst) {
    SingleModelController* ctl = Enter("timeattack");
    ASSERT_NE(ctl, nullptr);
    Frames(300);
    // A queued key is only handled when frames run; thirty of them also cover a panel's closing
    // animation.
    auto back = [] {
        eng::Input::Queue(eng::Input::Kind::Back);
        Frames(30);
    };
    // An interstitial over the pause screen (as a pause may bring one).
    ASSERT_TRUE(eng::FindButton("Btn_Pause"));
    eng::FindButton("Btn_Pause")->Press();
    Frames(5);
    // A pause does not always bring an ad, so one is opened only if none is up, and the steps
    // below start from the same state either way.
    if (!AdOverlay::AnyOnScreen()) ASSERT_TRUE(AdOverlay::Open("PauseAd", "Ad", 0.f, true));
    Frames(1);
    const float atPause = ctl->LeftTime();
    // The first press takes only the ad. The pause screen stays, and two more seconds of frames
    // leave the clock where it was.
    back();
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    EXPECT_TRUE(Active("PauseMenu"));
    EXPECT_TRUE(ctl->IsPause());
    Frames(120);
    EXPECT_FLOAT_EQ(ctl->LeftTime(), atPause);

    // Back in the game, an ad over it holds the clock until it has gone.
    back();
    ASSERT_FALSE(Active("PauseMenu"));
    Frames(30);
    ASSERT_TRUE(AdOverlay::Open("TestAd", "Ad", 0.f, true));
    Frames(1);
    // Read one frame after the ad opened, once the hold is in force, so the 120 frames that follow
    // have to leave it unchanged.
    const float underAd = ctl->LeftTime();
    Frames(120);
    EXPECT_FLOAT_EQ(ctl->LeftTime(), underAd);
    EXPECT_TRUE(ctl->IsPause());  // no throws either
    EXPECT_FALSE(Active("PauseMenu"));
    back();
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    Frames(60);
    EXPECT_LT(ctl->LeftTime(), underAd);
    EXPECT_FALSE(ctl->IsPause());
}

// The mission intro has a visible way out, and the back key takes it: back to the mission list.
TEST_F(ScreensTest, TheMissionIntroLeadsBackToTheMissionList) {
    eng::SceneManager::LoadScene("StartScene");
    Frames(1);
    ASSERT_FALSE(Task::all.empty());
    std::shared_ptr<TaskProfile> task = Task::all.begin()->second;
    // As the mission list's Go does.
    TaskManager::share->_currentTask = task;
    GlobalData* gd = GlobalData::share.get();
    gd->_singleType = task->singleType;
    gd->_playModel = ControllerMode::Single;
    // Scene numbers run from 1 to 5, so a mode value outside that range goes to the nearest end: 0
    // would load S1.
    gd->SetGameSceneID(std::clamp(static_cast<int>(task->singleType), 1, 5));
    GameSceneManager::share->Loading("S" + std::to_string(gd->GameSceneID()));
    // Waits for the intro panel itself, as loading takes a varying number of frames; the assertion
    // after it catches a wait that ran out.
    for (int i = 0; i < 400 && !Active("MissionDisplay"); ++i) Frames(1);
    ASSERT_TRUE(Active("MissionDisplay"));
    ASSERT_TRUE(eng::FindButton("Btn_MissionClose"));
    eng::Input::Queue(eng::Input::Kind::Back);
    Frames(2);
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::Missions);
}

// What the pause and result screens show stays inside their panels, and nothing covers the score.
TEST_F(ScreensTest, ThePauseAndResultScreensKeepTheirPartsApartAndInsideTheirFrames) {
    SingleModelController* ctl = Enter("arcade");
    ASSERT_NE(ctl, nullptr);
    Frames(240);
    ASSERT_TRUE(eng::FindButton("Btn_Pause"));
    eng::FindButton("Btn_Pause")->Press();
    Frames(30);
    auto rect = [](const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        EXPECT_TRUE(go) << name;
        return go ? go->GetComponent<eng::RectTransform>()->CanvasRect() : eng::Vec4(0);
    };
    // Rectangles hold x, y, width and height. Shared edges still count as inside, so a part may
    // fill its frame exactly.
    auto inside = [](eng::Vec4 a, eng::Vec4 b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.z <= b.x + b.z && a.y + a.w <= b.y + b.w;
    };
    // One gap along either axis is enough. Touching is allowed: a part ending at 10 and another
    // starting at 10 are apart.
    auto apart = [](eng::Vec4 a, eng::Vec4 b) {
        return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
    };
    // Two portrait sizes of the same shape check scaling, and the landscape one checks a different
    // shape. No frame runs after the size changes, so CanvasRect has to work from the current
    // screen size.
    for (eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{1080, 1920}, eng::Vec2{960, 540}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" +
                     std::to_string(static_cast<int>(size.y)));
        eng::Screen::width = static_cast<int>(size.x);
        eng::Screen::height = static_cast<int>(size.y);
        for (const char* b : {"Btn_Continue", "Btn_PauseReplay", "Btn_PauseHome"})
            EXPECT_TRUE(inside(rect(b), rect("PauseFrame"))) << b;
        EXPECT_TRUE(apart(rect("Btn_Continue"), rect("Btn_PauseReplay")));
    }
    CloseAds();
    // The result screen, with its new-best star shown.
    ctl->_menuManager->OpenPanel(ctl->_gameOverMenu.get());
    // The panel opens at 960x540, the size the loop above left behind.
    Frames(30);
    eng::GameObject* over = eng::GameObject::Find("GameOverMenu");
    ASSERT_TRUE(over);
    eng::Transform* star = over->transform()->Find("HighScoreTag");
    ASSERT_TRUE(star);
    // Switched on by hand, so the layout is checked whether or not this game's score earned the
    // star.
    star->gameObject()->SetActive(true);
    for (eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{1080, 1920}, eng::Vec2{960, 540}}) {
        eng::Screen::width = static_cast<int>(size.x);
        eng::Screen::height = static_cast<int>(size.y);
        eng::Vec4 s = star->gameObject()->GetComponent<eng::RectTransform>()->CanvasRect();
        eng::Transform* score = over->transform()->Find("Stat0");
        ASSERT_TRUE(score);
        EXPECT_TRUE(
            apart(s, score->gameObject()->GetComponent<eng::RectTransform>()->CanvasRect()));
        EXPECT_TRUE(inside(s, over->transform()
                                  ->Find("OverFrame")
                                  ->gameObject()
                                  ->GetComponent<eng::RectTransform>()
                                  ->CanvasRect()));
    }
}
