// The challenge screen of the composed venue scene: its cards, the slide after a
// cleared level, and the failure screen's retry and return.
#include "rules/challenge_screens.h"

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "rules/challenge_controller.h"
#include "scenes/challenge_scene.h"
#include "scenes/registry.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
// What one score card shows: its number, its place and its three tags.
struct Card {
    int score;
    float x;
    // Each flag mirrors the active state of one tag object on the card; `next` is read from the
    // card's `_newTag`.
    bool success, failed, next;
};

// Starts the game at StartScene and enters the challenge through the single-player page, so the
// tests work on the controller and screen that the venue itself wires together.
class ChallengeScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGame();
        // This is a static, so its value outlives the test; TearDown puts it back to false.
        StartSceneCore::entryChosen = true;
        eng::SceneManager::LoadScene("StartScene");
        Frames(1);
        SinglePlayerPage::ChooseMode(static_cast<int>(SingleType::CHALLENGE));
        // The wait ends on the first frame whose shared controller is a ChallengeController and
        // gives up after 300 frames. In that case the assertion below fails, and gtest skips the
        // test body.
        for (int i = 0; i < 300 && !dynamic_cast<ChallengeController*>(GameController::share.get());
             ++i)
            Frames(1);
        Frames(5);
        c = dynamic_cast<ChallengeController*>(GameController::share.get());
        ASSERT_NE(c, nullptr);
        screen = eng::GameObject::FindObjectOfType<ChallengeUIManger>();
        ASSERT_NE(screen, nullptr);
        // The table is replaced after the screen has opened, so the cards on show keep the shipped
        // target until Reopen. With the step below, levels 1 to 5 ask for 100, 250, 450, 700 and
        // 950.
        c->_challengeLevelScores = {100, 250, 450};
        c->_stepBeyondTable = 250;  // the ladder of this fixture, whatever the scene tunes
    }
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        eng::AppControl::Reset();
        EngineTest::TearDown();
    }
    /// Opens the screen afresh for the controller's state.
    void Reopen() {
        // Switching the object off and on makes the screen read the controller again, so level,
        // score and state must be set before this call.
        screen->gameObject()->SetActive(false);
        screen->gameObject()->SetActive(true);
        Frames(1);
    }
    // Keeps the order in which the screen lists its cards, because ExpectCards compares by index.
    // std::stoi throws if a label holds no number.
    std::vector<Card> Cards() {
        std::vector<Card> out;
        for (ChallengeScorePage* p : screen->Cards())
            out.push_back({std::stoi(p->_scoreText->text),
                           p->GetComponent<eng::RectTransform>()->anchoredPosition.x,
                           p->_successTag->gameObject()->activeSelf(),
                           p->_failedTag->gameObject()->activeSelf(),
                           p->_newTag->gameObject()->activeSelf()});
        return out;
    }
    // Counts 60 frames to the second and rounds to the nearest frame: 1.9 s gives 114 frames, 0.2
    // s gives 12.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // An unset handle counts as not shown, so the tests need no null check of their own.
    bool Shown(const eng::Handle<eng::Animator>& a) { return a && a->gameObject()->activeSelf(); }

    // Both pointers are borrowed from the loaded scene and looked up again by SetUp for each test.
    ChallengeController* c = nullptr;
    ChallengeUIManger* screen = nullptr;
};

void ExpectCards(const std::vector<Card>& got, const std::vector<Card>& want) {
    // Leaves the helper on a size mismatch, before the loop could index past the end of the
    // shorter list. The calling test still runs on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(got[i].score, want[i].score);
        EXPECT_NEAR(got[i].x, want[i].x, 0.01f);
        EXPECT_EQ(got[i].success, want[i].success);
        EXPECT_EQ(got[i].failed, want[i].failed);
        EXPECT_EQ(got[i].next, want[i].next);
    }
}
}  // namespace

TEST_F(ChallengeScreenTest, ANewLadderComparesTheTargetWithTheScoreAndOffersPlay) {
    EXPECT_TRUE(Shown(c->_challengeMenu));
    const int first =
        ChallengeSettings().levelScores.front();  // the screen opened with the shipped table
    // The target stands on the left and the score on the right, 220 apart around the centre. No
    // tag is lit because nothing has been decided yet.
    ExpectCards(Cards(), {{first, -110, false, false, false}, {0, 110, false, false, false}});
    EXPECT_TRUE(Shown(screen->_menu1));
    EXPECT_EQ(screen->_levelText->text, "1");
    ASSERT_TRUE(eng::FindButton("Btn_ChallengePlay"));
    eng::FindButton("Btn_ChallengePlay")->Press();
    // No frame has run since the press, so the press itself must have filled the clock.
    EXPECT_EQ(c->LeftTime(), c->_gameTime);
    Seconds(1.f);
    EXPECT_FALSE(Shown(c->_challengeMenu));
}

TEST_F(ChallengeScreenTest, AClearedLevelSlidesTheCardsToTheNextTarget) {
    // Both scores pass their targets: 300 against 250 with 450 next, and 720 against 700 with 950
    // next. Level 4 is the one that lights the checkpoint tag.
    struct Case {
        int level, score;
        bool checkpointTag;
    } cases[] = {{2, 300, false}, {4, 720, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        // The result is written straight into the controller instead of being played; Reopen then
        // builds the success screen from it.
        c->_currentLevel = k.level;
        c->_player.SetScore(k.score);
        // With only the score part filled in, the reward is half of it: 40 / 2 = 20.
        c->_rewardCond.score = 40;
        c->_state = ChallengeState::SUCCESS;
        Reopen();
        const int target = c->GetTarget(k.level), next = c->GetTarget(k.level + 1);
        ExpectCards(Cards(), {{target, -110, false, false, false},
                              {k.score, 110, true, false, false},
                              {next, 330, false, false, false}});
        EXPECT_EQ(screen->_rewardText->text, "20");
        EXPECT_EQ(screen->_levelText->text, std::to_string(k.level));
        // Brackets the change at about two seconds: at 1.9 s the menu is still hidden, at 2.1 s
        // the level number has moved on, and by 2.7 s the cards have come to rest.
        Seconds(1.9f);
        EXPECT_FALSE(Shown(screen->_menu4));
        Seconds(0.2f);
        EXPECT_EQ(screen->_levelText->text, std::to_string(k.level + 1));
        Seconds(0.6f);
        // Every card has moved 220 to the left, so the score now faces the next target, which
        // carries the new tag.
        ExpectCards(Cards(), {{target, -330, false, false, false},
                              {k.score, -110, true, false, false},
                              {next, 110, false, false, true}});
        EXPECT_TRUE(Shown(screen->_menu4));
        EXPECT_EQ(screen->_newCheckTag->gameObject()->activeSelf(), k.checkpointTag);
    }
    // Play goes on to the next level.
    eng::FindButton("Btn_ChallengePlay")->Press();
    // The last case left the controller at level 4. Level 5 lies two steps past the table: 450 + 2
    // * 250 = 950.
    EXPECT_EQ(c->_currentLevel, 5);
    EXPECT_EQ(c->TargetScore(), 950);
}

TEST_F(ChallengeScreenTest, AFailedLevelOffersRetryByCashOrTheShopAndReturnToTheCheckpoint) {
    // Returning leads to the level after the checkpoint: 0 gives level 1, 4 gives level 5.
    struct Case {
        int checkpoint;
        const char* returnLevel;
    } cases[] = {{0, "1"}, {4, "5"}};
    for (const Case& k : cases) {
        c->_progress.level = k.checkpoint;
        c->_currentLevel = 7;
        c->_player.SetScore(120);
        c->_state = ChallengeState::FAILED;
        Reopen();
        // Level 7 is four steps past the table, 450 + 4 * 250 = 1450, written here as level 5's
        // 950 plus two more steps. The score of 120 is far below it.
        ExpectCards(Cards(),
                    {{950 + 2 * 250, -110, false, true, false}, {120, 110, false, false, false}});
        EXPECT_EQ(screen->_returnLevelText->text, k.returnLevel);
        Seconds(2.1f);
        EXPECT_TRUE(Shown(screen->_menu3));
    }
    EXPECT_TRUE(screen->_costImage->gameObject()->activeSelf());  // no video: the cash price shows
    EXPECT_EQ(screen->_reliveImage->sprite.name, "icon_cash");
    EXPECT_EQ(screen->_costText->text, "2");

    // Too little cash: the shop (the venue's own) opens on its cash page over the screen, which
    // stays.
    ASSERT_TRUE(screen->_shopMenu && screen->_cashPanel);
    eng::Animator* shop = screen->_shopMenu.get();
    eng::Animator* cash = screen->_cashPanel.get();
    ASSERT_EQ(shop->gameObject()->name(), "Shop");
    ASSERT_EQ(cash->gameObject()->name(), "Panel_Cash");
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    // One short of the price of 2, so the press below must open the shop and leave the balance
    // alone.
    GlobalData::share->AddUserMoney(MoneyType::Cash, 1);
    eng::FindButton("Btn_ChallengeRetry")->Press();
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(cash->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(c->_challengeMenu));
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 1);

    // Enough cash: paid once, the same level again from the same total.
    GlobalData::share->AddUserMoney(MoneyType::Cash, 1);
    eng::FindButton("Btn_ChallengeRetry")->Press();
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 0);
    EXPECT_EQ(c->_currentLevel, 7);
    EXPECT_EQ(c->GetScore(), 120);

    // With a video, retry asks the bridge; the level restarts when the video is reported.
    c->_state = ChallengeState::FAILED;
    GameSDKManager::share->hasVideo = true;
    Reopen();
    EXPECT_EQ(screen->_reliveImage->sprite.name, "icon_video");
    EXPECT_FALSE(screen->_costImage->gameObject()->activeSelf());
    // This call only starts the request: the state stays FAILED until Relive, called by hand
    // below, restarts the clock.
    screen->RetryLevel();
    EXPECT_EQ(c->_state, ChallengeState::FAILED);
    c->Relive(0);
    EXPECT_EQ(c->LeftTime(), c->_gameTime);

    // The second case left the checkpoint at level 4, hence the return to level 5.
    screen->ReturnLevel();
    EXPECT_EQ(c->_currentLevel, 5);
    EXPECT_EQ(c->_state, ChallengeState::CONTINUE);
}

TEST_F(ChallengeScreenTest, TheVideoRetryAnsweredWithNoExtraPlaysTheFailedLevelAgain) {
    // Two seconds per level let the unplayed first level run out quickly.
    c->_gameTime = 2;
    eng::FindButton("Btn_ChallengePlay")->Press();
    // Waits for the menu as well as the state, since the retry button is pressed next; the limit
    // is ten seconds of frames.
    for (int i = 0; i < 60 * 10 && !(c->_state == ChallengeState::FAILED && Shown(screen->_menu3));
         ++i)
        Frames(1);
    ASSERT_EQ(c->_state, ChallengeState::FAILED);
    ASSERT_TRUE(Shown(screen->_menu3));
    GameSDKManager::share->hasVideo = true;
    std::vector<std::string> bridge;
    // The hook holds a reference to the local vector, so it is cleared right after the press and
    // cannot outlive it.
    eng::NativeOutbox::log = [&](const std::string& line) { bridge.push_back(line); };
    eng::FindButton("Btn_ChallengeRetry")->Press();
    eng::NativeOutbox::log = nullptr;
    ASSERT_FALSE(bridge.empty());
    // The final 0 in the arguments is the number that the answer below hands back.
    EXPECT_NE(bridge.back().find("\"showVideo\",\"args\":[2,0]"), std::string::npos)
        << bridge.back();
    // The native side answers the watched video with the number it was asked for.
    GameSDKManager::share->OnMessageVideoRelive("0");
    Frames(30);
    EXPECT_FALSE(Shown(c->_challengeMenu));
    EXPECT_GT(c->LeftTime(), 1.f);
    // A second report while the level runs restarts nothing.
    Frames(30);
    // No frame passes between the two readings, so a difference could come only from the second
    // report.
    float left = c->LeftTime();
    GameSDKManager::share->OnMessageVideoRelive("0");
    EXPECT_FLOAT_EQ(c->LeftTime(), left);
}

// A second tap while the screen is still closing: the action runs once.
TEST_F(ChallengeScreenTest, ADoubleTapOnAClosingScreenActsOnce) {
    struct Case {
        const char* name;
        ChallengeState state;
        // A pointer to member lets each row name the menu that must be open before its button is
        // tapped.
        eng::Handle<eng::Animator> ChallengeUIManger::*menu;
        const char* button;
    } cases[] = {
        {"next level", ChallengeState::SUCCESS, &ChallengeUIManger::_menu4, "Btn_ChallengePlay"},
        {"cash retry", ChallengeState::FAILED, &ChallengeUIManger::_menu3, "Btn_ChallengeRetry"}};
    eng::Screen::width = 540;
    eng::Screen::height = 960;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->_currentLevel = 3;
        c->_player.SetScore(k.state == ChallengeState::SUCCESS ? 200 : 10);
        c->_state = k.state;
        // Brings the balance to exactly 10 whatever the previous row left.
        GlobalData::share->AddUserMoney(MoneyType::Cash,
                                        10 - GlobalData::share->GetUserMoney(MoneyType::Cash));
        Reopen();
        // Long enough for the cards to settle and the menu to appear.
        Seconds(3.f);
        ASSERT_TRUE(Shown(screen->*k.menu));
        eng::Button* b = eng::FindButton(k.button);
        ASSERT_TRUE(b);
        // Kept from before the first tap, so that the second tap aims at the same object.
        eng::GameObject* go = b->gameObject();
        eng::TapCentre(go);
        Frames(2);
        eng::TapCentre(go);
        Frames(2);
        // Acting twice would give level 5 instead of 4 in the first row, and a balance of 6
        // instead of 8 in the second.
        EXPECT_EQ(c->_currentLevel, k.state == ChallengeState::SUCCESS ? 4 : 3);
        EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash),
                  k.state == ChallengeState::SUCCESS ? 10 : 8);
        Seconds(1.f);
        // Stops what the tap set going before the next row writes its own state into the same
        // controller.
        c->StopAllCoroutines();
    }
}
