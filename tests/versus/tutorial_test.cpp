/*
 * Plays the tutorial from its typed greeting to its reward with pointer events, button presses and
 * real shots, and checks the step, texts, score, energy, money and stored flag along the way. The
 * helpers advance the engine frame by frame, and each shot's result comes back as a string through
 * the fixture's goal and fail subscriptions. Steps have to be passed in order, so a test about a
 * later step first plays through the earlier ones. The last test exercises the config parser alone
 * and needs no scene.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/dialogs.h"
#include "services/scene_flow.h"
#include "shooting/effects.h"
#include "support/strength.h"
#include "versus/tutorial_fixture.h"

using namespace swish;

namespace {

// A null handle counts as not shown, so a false result can also mean that the object is gone. A
// hidden parent hides the object too, because the whole hierarchy is asked.
bool Shown(const eng::Handle<eng::Text>& t) {
    return t && t->gameObject()->activeInHierarchy();
}
bool Shown(const eng::Handle<eng::Image>& t) {
    return t && t->gameObject()->activeInHierarchy();
}
bool Shown(const eng::Handle<eng::GameObject>& g) {
    return g && g->activeInHierarchy();
}

class Tutorial : public TutorialScene {
protected:
    /// Plays clean goals until the tutorial reaches `step` (3, 5 or 7).
    void PlayToStep(int step) {
        // An ASSERT in this helper ends only the helper, so the tests that call it check
        // HasFatalFailure() before going on.
        ASSERT_EQ(PlayToFirstShot(), "CLEAR");
        ASSERT_EQ(guide->_step, 4);
        // Only 4 and 5 stop early; other values play on to step 7.
        if (step == 4) return;
        TapWhenAsked();
        ASSERT_EQ(guide->_step, 5);
        if (step == 5) return;
        // With the goal of step 3 this makes four clean goals, and the third of the four fills the
        // energy. Tests that start from step 7 therefore begin with doubled points.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(Throw(0.3f), "CLEAR");
        ASSERT_EQ(guide->_step, 6);
        TapWhenAsked();
        ASSERT_EQ(guide->_step, 7);
    }
    // A missing button fails the test by name but returns only from this helper; the calling test
    // runs on.
    void Press(const char* name) {
        eng::Button* b = eng::FindButton(name);
        ASSERT_TRUE(b) << name;
        b->Press();
    }
};

TEST_F(Tutorial, StartsWithTheTypedGreetingAndTakesATapOnlyOnceTheTextIsComplete) {
    EXPECT_EQ(guide->_step, 1);
    EXPECT_TRUE(guide->_tipPanel->gameObject()->activeInHierarchy());
    EXPECT_EQ(HoopCore::share->_scorePercent, 100);
    EXPECT_FALSE(shooter->_gameStart);
    // These labels show the reward on offer, not the balance: a player who skips still owns 0
    // coins and 0 cash.
    EXPECT_EQ(guide->_coinText->text, "200");
    EXPECT_EQ(guide->_cashText->text, "10");
    EXPECT_EQ(Events(R"({"event":"tutorial","tutorial":"enter"})"), 1);
    // The whole bridge line must match here, while Events() accepts a fragment anywhere in an
    // analytics line.
    EXPECT_EQ(
        std::count(bridge.begin(), bridge.end(),
                   R"({"method":"umengOnEventValue","args":["tutorial","tutorial","enter",1]})"),
        1);

    // Half typed: a tap is ignored and the prompt is not up.
    Seconds(0.5f);
    const std::string half = guide->_guideText->text;
    EXPECT_FALSE(half.empty());
    EXPECT_LT(half.size(), std::string("Hey! Let's shoot!").size());
    Tap();
    EXPECT_EQ(guide->_step, 1);
    EXPECT_FALSE(Shown(guide->_tipText));
    // The waits add up to 30 + 2 + 36 = 68 frames, a little over one second, which is enough for
    // the whole greeting.
    Seconds(0.6f);
    EXPECT_EQ(guide->_guideText->text, "Hey! Let's shoot!");
    EXPECT_TRUE(Shown(guide->_tipText));
    Tap();
    EXPECT_EQ(guide->_step, 2);
    EXPECT_FALSE(Shown(guide->_tipText));
}

TEST_F(Tutorial, TheFingerShowsTheSwipeAndAHeldSwipeOfAThirdOfTheScreenOpensTheThrow) {
    TapWhenAsked();
    ASSERT_EQ(guide->_step, 2);
    ASSERT_TRUE(Shown(guide->_finger));
    auto* finger = guide->_finger->GetComponent<eng::RectTransform>();
    const float rest = guide->_fingerPos.y;
    // The finger rises from its rest 2 s at a time (the tap's settling took most of one rise).
    for (int i = 0; i < 200 && finger->anchoredPosition.y - rest > 5.f; ++i) Frame();
    // The loop gives up after 200 frames, so this confirms that the finger really came back to its
    // rest.
    EXPECT_NEAR(finger->anchoredPosition.y, rest, 5.f);
    Seconds(1.9f);
    // Nearly at the top of its rise: 30 % of the screen height (in canvas units).
    EXPECT_NEAR(finger->anchoredPosition.y - rest, 0.3f * eng::Canvas::Size().y, 3.f);
    // 1.9 + 0.3 = 2.2 s after the rest position is 0.2 s into the next 2 s rise, so the finger
    // must be below half of its 30 % travel.
    Seconds(0.3f);
    EXPECT_LT(finger->anchoredPosition.y - rest,
              0.15f * eng::Canvas::Size().y);  // back at the start, rising again

    // A short swipe does nothing and throws nothing.
    ASSERT_TRUE(WaitReady());
    SwipeUp(0.25f);
    Seconds(1.5f);
    EXPECT_EQ(guide->_step, 2);
    EXPECT_TRUE(results.empty());
    // A result is logged only when a shot resolves, so a throw still waiting has to be ruled out
    // separately.
    EXPECT_FALSE(shooter->throwPending());
    // A longer one moves on while the finger is still down; its release throws nothing
    // (the text now asks for an aimed swipe), and throwing opens once the finger is up.
    eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, 0.2f));
    Frame();
    // From 0.2 to 0.45 is 0.25 of the screen height, still under a third.
    eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, 0.45f));
    Frame();
    EXPECT_EQ(guide->_step, 2);
    // Now 0.54 - 0.2 = 0.34, just over a third, so the step changes during the move, without a
    // release.
    eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, 0.54f));
    Frame();
    EXPECT_EQ(guide->_step, 3);
    EXPECT_FALSE(Shown(guide->_finger));
    // Leaving step 2 also puts the hidden finger back at its rest, where the next demonstration
    // begins.
    EXPECT_FLOAT_EQ(finger->anchoredPosition.y, rest);
    Seconds(0.5f);
    EXPECT_FALSE(shooter->_gameStart);
    eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, 0.54f));
    Frame();
    EXPECT_FALSE(shooter->throwPending());
    Frame();
    EXPECT_TRUE(shooter->_gameStart);
    EXPECT_TRUE(results.empty());
    // The next swipe is the throw.
    EXPECT_NE(Throw(0.3f), "");
}

TEST_F(Tutorial, AMissInStepThreeShowsTheDemonstrationAgainAndAnyGoalCompletesIt) {
    ASSERT_EQ(PlayToFirstShot(0.34f, 0.3f), "MISS");
    EXPECT_EQ(guide->_step, 2);
    EXPECT_TRUE(Shown(guide->_finger));
    // Gives the text of step 2 time to be typed out again.
    Seconds(1.2f);
    EXPECT_EQ(guide->_guideText->text, NewGuideController::StepText(2));
    // The demonstration again, then a rim goal, as good as a clean one.
    ASSERT_TRUE(WaitReady());
    SwipeUp(0.34f);
    ASSERT_EQ(guide->_step, 3);
    // The added strength picks the contact in these tests: 0.04 scores cleanly, 0.1 goes in off
    // the rim and 0.3 off the backboard.
    ASSERT_EQ(Throw(SwipeAdding(0.1f)), "NORMAL");
    EXPECT_EQ(guide->_step, 4);
    EXPECT_EQ(guide->_player.Goals(), 1);
    // A rim goal is worth 2 points, and the miss before it added none.
    EXPECT_EQ(guide->_player.Score(), 2);
    EXPECT_EQ(guide->_plusScoreText->_scoreText->text, "+2 pts!");
    EXPECT_EQ(guide->_plusScoreText->_descText->text, "");
    EXPECT_FALSE(shooter->_gameStart);
}

TEST_F(Tutorial, StepFiveLightsOneIconPerGoalIgnoresMissesAndTheEnergyNeverDrains) {
    PlayToStep(5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Shown(guide->_ballPanel));
    EXPECT_FALSE(Shown(guide->_guideText));
    // An icon counts as lit only when its colour is exactly white; the colours are read afresh on
    // each call.
    auto lit = [this] {
        int n = 0;
        for (auto& i : guide->_ballImages) n += i->color == eng::Color::White();
        return n;
    };
    EXPECT_EQ(lit(), 0);
    ASSERT_EQ(Throw(0.3f, 0.3f), "MISS");
    EXPECT_EQ(guide->_goalCount, 0);
    EXPECT_EQ(lit(), 0);
    ASSERT_EQ(Throw(0.3f), "CLEAR");
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(guide->_player.ScoreFactor(), 1);
    // The third goal of the tutorial fills the energy: doubled points from the next goal on.
    ASSERT_EQ(Throw(0.3f), "CLEAR");
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(guide->_player.ScoreFactor(), 2);
    EXPECT_FLOAT_EQ(guide->_player.Energy(), 100.f);
    ASSERT_EQ(Throw(0.3f), "CLEAR");
    EXPECT_EQ(lit(), 3);
    EXPECT_EQ(guide->_step, 6);
    EXPECT_FALSE(Shown(guide->_ballPanel));
    EXPECT_TRUE(Shown(guide->_guideText));
    // The goal of step 3 and the first two of step 5 give 3 points each, the last one 3 * 2 = 6,
    // and the miss nothing: 15 in all.
    EXPECT_EQ(guide->_player.Score(), 3 + 3 + 3 + 6);
    Seconds(8.f);
    EXPECT_FLOAT_EQ(guide->_player.Energy(), 100.f);
    EXPECT_EQ(guide->_player.ScoreFactor(), 2);
}

TEST_F(Tutorial, StepSevenWantsABackboardGoalThenPaysTheBonusAndGoesHomeFromTheReward) {
    PlayToStep(7);
    ASSERT_FALSE(HasFatalFailure());
    HoopCore* hoop = HoopCore::share.get();
    ASSERT_TRUE(hoop->IsBonusShow());
    EXPECT_EQ(hoop->BonusType(), HoopBonusType::SCORE);
    EXPECT_TRUE(Shown(guide->_bonusActiveTip));
    // Read while the offer is up, because the backboard goal takes it away.
    const int bonus = hoop->BonusValue();
    const int before = guide->_player.Score();
    // A clean goal scores and leaves the offer where it is.
    ASSERT_EQ(Throw(0.3f), "CLEAR");
    EXPECT_EQ(guide->_step, 7);
    EXPECT_TRUE(hoop->IsBonusShow());
    EXPECT_EQ(guide->_player.Score(), before + 6);
    Seconds(3.f);
    EXPECT_TRUE(hoop->IsBonusShow());
    ASSERT_EQ(Throw(SwipeAdding(0.3f)), "HOOP");
    EXPECT_EQ(guide->_step, 8);
    EXPECT_FALSE(hoop->IsBonusShow());
    EXPECT_TRUE(Shown(guide->_bonusGetTip));
    // The bonus joins the goal's 2 points before doubling. A bonus of 5, for example, would add (5
    // + 2) * 2 = 14 on top of the clean goal's 6.
    EXPECT_EQ(guide->_player.Score(), before + 6 + (bonus + 2) * 2);
    // The fallback is 1, so reading 0 means the value was really stored.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("New_Guide", 1), 0);
    // The money is credited as soon as step 8 begins, before the reward dialog opens; going home
    // must not add it again.
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), 200);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), 10);
    EXPECT_EQ(Events(R"("tutorial":"finish")"), 1);
    // The goal's popup plays first, the reward dialog comes after it.
    EXPECT_TRUE(guide->_plusScoreText->gameObject()->activeInHierarchy());
    EXPECT_FALSE(guide->_rewardDialog->gameObject()->activeInHierarchy());
    EXPECT_FALSE(shooter->_gameStart);
    Seconds(1.2f);
    EXPECT_FALSE(guide->_plusScoreText->gameObject()->activeInHierarchy());
    EXPECT_TRUE(guide->_rewardDialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(guide->_guideText->text, "Perfect! Let\u2019s try other game mode!");

    Press("Btn_RewardHome");
    Frame();
    ASSERT_TRUE(eng::SceneManager::GetActiveScene());
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MenuScene");
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::Main);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), 200);  // paid once
}

TEST_F(Tutorial, SkipAsksFirstAndPausesUntilAnswered) {
    Seconds(0.3f);
    Press("Btn_Skip");
    eng::GameObject* dialog = guide->skipDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->transform()->parent(), guide->_tipPanel->transform());
    EXPECT_EQ(dialog->GetComponent<ConfirmDialog>()->_content->text,
              NewGuideController::kSkipQuestion);
    // Frames still run while the dialog is open, but at time scale 0 they advance no game time.
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_TRUE(guide->IsPause());
    // While it is open the tutorial stands still: no typing, no steps.
    const std::string typed = guide->_guideText->text;
    Seconds(2.f);
    EXPECT_EQ(guide->_guideText->text, typed);
    // Even a direct call must not advance the step during the pause.
    guide->Step();
    EXPECT_EQ(guide->_step, 1);
    Press("Btn_Skip");  // a second press asks no second question
    Frame();
    EXPECT_EQ(guide->_tipPanel->gameObject()->GetComponentsInChildren<ConfirmDialog>().size(), 1u);

    Press("Btn_DialogCancel");
    Frame();
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_FALSE(guide->IsPause());
    EXPECT_FALSE(guide->skipDialog());
    // Typing resumes after the cancel and completes the same greeting.
    Seconds(1.f);
    EXPECT_EQ(guide->_guideText->text, "Hey! Let's shoot!");
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("New_Guide"));

    Press("Btn_Skip");
    ASSERT_TRUE(guide->skipDialog());
    Press("Btn_DialogConfirm");
    // The time scale, the flag and the analytics line are checked before the next frame, so
    // confirming has to settle them at once; the menu scene is looked at one frame later.
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("New_Guide", 1), 0);
    EXPECT_EQ(Events(R"("tutorial":"skip")"), 1);
    Frame();
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MenuScene");
    // Skipping marks the tutorial as done but pays nothing.
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), 0);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), 0);
}

TEST_F(Tutorial, HomeBeforeTheEndStoresNothing) {
    TapWhenAsked();
    ASSERT_EQ(guide->_step, 2);
    Press("Btn_Home");
    Frame();
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MenuScene");
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("New_Guide"));
    // Counts cannot be negative, so a sum of 0 means that neither event was logged.
    EXPECT_EQ(Events(R"("tutorial":"finish")") + Events(R"("tutorial":"skip")"), 0);
}

TEST(TutorialConfig, BadValuesAreNamedAndKeepTheirDefaults) {
    std::string err;
    TutorialConfig c = ParseTutorialConfig(nlohmann::json::parse(R"({
        "_fixPoint": {"angle": 10, "z": 9},
        "_coinBonus": -5,
        "_cashBonus": 7,
        "typeSeconds": 0,
        "fingerSeconds": "slow"
    })"),
                                           &err);
    // One bad value does not spoil its neighbours: the valid cash bonus is taken while the
    // rejected keys fall back to their defaults.
    EXPECT_EQ(c.cashBonus, 7);
    EXPECT_EQ(c.coinBonus, TutorialConfig{}.coinBonus);
    EXPECT_EQ(c.fixPoint.z, TutorialConfig{}.fixPoint.z);
    EXPECT_EQ(c.typeSeconds, 1.f);
    EXPECT_EQ(c.fingerSeconds, 2.f);
    for (const char* key : {"_fixPoint", "_coinBonus", "typeSeconds", "fingerSeconds"})
        EXPECT_NE(err.find(key), std::string::npos) << key;
    // Only rejected keys may appear in the message.
    EXPECT_EQ(err.find("_cashBonus"), std::string::npos);
    ParseTutorialConfig(nlohmann::json::array(), &err);
    EXPECT_NE(err.find("not a JSON object"), std::string::npos);
    // The shipped file is clean.
    err = "x";
    // The error text starts as "x", so finding it empty afterwards shows that a valid parse clears
    // what was there.
    ParseTutorialConfig(
        nlohmann::json::parse(R"({"_fixPoint": {"angle": 0, "z": 4.2}, "_coinBonus": 200})"), &err);
    EXPECT_EQ(err, "");
}

}  // namespace
