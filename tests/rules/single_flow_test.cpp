// The single-player flow shared by every mode: scoring, energy, the hoop
// bonus timer, countdown and clock, and missions.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/core/random.h"
#include "scenes/single_scene.h"
#include "single_fixture.h"

using namespace swish_test;

namespace {
// These tests make a mode controller, move simulated time on with Frames or Seconds, and compare
// the controller's fields with the texts, sounds and panels it drives. Goals arrive in two ways: a
// direct call of OnGoal, which isolates the rules, or a Shot, which throws a ball and reports how
// it ended. A goal feeds the score, the energy bar, the hoop offer and the mission check. Play
// opens only after the countdown, so tests that depend on running time call RunCountdown first,
// and NoBonus keeps chance offers out of the expected points.
class FlowTest : public SingleGameTest {
protected:
    /// Puts a given offer on the hoop.
    void Offer(HoopBonusType type, int value) {
        // ShowBonus comes first because it draws a type and value of its own; called last, it
        // would overwrite the chosen ones.
        venue.hoopCore->ShowBonus();
        venue.hoopCore->_bonusType = type;
        venue.hoopCore->_value = value;
    }
};
}  // namespace

// The rows follow points = (base + score bonus) x factor, with base 3 for CLEAR and 2 for the
// others. A HOOP goal at factor 2 with a SCORE offer of 4 gives (2 + 4) x 2 = 12. BALL and TIME
// offers add nothing to the points; they raise the ball count or the clock instead.
TEST_F(FlowTest, PointsByGoalTypeFactorAndBonus) {
    struct Case {
        GoalType type;
        int factor;
        HoopBonusType bonus;
        int value;
        int points;
        int entry;  // hoopBonus entry counted, -1 none
        int ballDelta, timeDelta;
    };
    const Case cases[] = {
        {GoalType::NORMAL, 1, HoopBonusType::NONE, 0, 2, -1, 0, 0},
        {GoalType::NORMAL, 2, HoopBonusType::SCORE, 6, 4, -1, 0, 0},  // only the board collects
        {GoalType::CLEAR, 1, HoopBonusType::NONE, 0, 3, -1, 0, 0},
        {GoalType::CLEAR, 2, HoopBonusType::NONE, 0, 6, -1, 0, 0},
        {GoalType::HOOP, 1, HoopBonusType::NONE, 0, 2, -1, 0, 0},
        {GoalType::HOOP, 2, HoopBonusType::NONE, 0, 4, -1, 0, 0},
        {GoalType::HOOP, 1, HoopBonusType::SCORE, 2, 4, 0, 0, 0},
        {GoalType::HOOP, 2, HoopBonusType::SCORE, 2, 8, 0, 0, 0},
        {GoalType::HOOP, 1, HoopBonusType::SCORE, 4, 6, 1, 0, 0},
        {GoalType::HOOP, 2, HoopBonusType::SCORE, 4, 12, 1, 0, 0},
        {GoalType::HOOP, 1, HoopBonusType::SCORE, 6, 8, 2, 0, 0},
        {GoalType::HOOP, 2, HoopBonusType::SCORE, 6, 16, 2, 0, 0},
        {GoalType::HOOP, 1, HoopBonusType::BALL, 1, 2, 3, 1, 0},
        {GoalType::HOOP, 2, HoopBonusType::BALL, 1, 4, 3, 1, 0},
        {GoalType::HOOP, 1, HoopBonusType::TIME, 5, 2, 4, 0, 5},
        {GoalType::HOOP, 2, HoopBonusType::TIME, 5, 4, 4, 0, 5},
    };
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << static_cast<int>(k.type) << " f " << k.factor << " bonus "
                     << static_cast<int>(k.bonus) << "/" << k.value);
        // One controller serves all the rows, so the state a goal adds to is put back first;
        // otherwise points and counts would pile up from row to row.
        c->_player.Reset();
        c->_rewardCond.ResetCond();
        c->SetLeftBall(1);
        c->SetLeftTime(10);
        c->_player.SetScoreFactor(k.factor);
        c->_player.SetEnergyBonus(true);  // keeps the factor
        // A NORMAL or CLEAR goal leaves an offer up, as in the second row, and the row after it
        // expects none.
        venue.hoopCore->HideBonus();
        if (k.bonus != HoopBonusType::NONE) Offer(k.bonus, k.value);
        // Naming the base class turns off virtual dispatch, so the shared goal handling runs and
        // no override in the mode's own class takes part.
        c->SingleModelController::OnGoal(k.type);
        EXPECT_EQ(c->GetScore(), k.points);
        EXPECT_EQ(c->_rewardCond.score, k.points);
        // All five counters are compared, so a count in the wrong entry fails too. With entry -1
        // no index matches and each must stay 0.
        for (int e = 0; e < 5; ++e)
            EXPECT_EQ(c->_player.hoopBonus[static_cast<size_t>(e)], e == k.entry ? 1 : 0);
        EXPECT_EQ(c->LeftBall(), 1 + k.ballDelta);
        EXPECT_EQ(c->LeftTime(), 10 + k.timeDelta);
        // A board goal collects the offer; other goals leave it up.
        EXPECT_EQ(venue.hoopCore->IsBonusShow(),
                  k.bonus != HoopBonusType::NONE && k.type != GoalType::HOOP);
        // A NORMAL goal raises neither of these counters; it shows only in the score part of the
        // reward.
        EXPECT_EQ(c->_rewardCond.clearGoals, k.type == GoalType::CLEAR ? 1 : 0);
        EXPECT_EQ(c->_rewardCond.hoopGoals, k.type == GoalType::HOOP ? 1 : 0);
    }
}

TEST_F(FlowTest, ARealCleanGoalShowsPerfectShotAndARimGoalOnlyThePoints) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    RunCountdown(c);
    NoBonus(c);
    // Shot returns the result as text, and asserting it stops the test if the throw did not end as
    // planned, before the popup checks could mislead.
    ASSERT_EQ(Shot(kClear), "CLEAR");
    EXPECT_EQ(popup->_descText->text, "PERFECT SHOT!");
    EXPECT_EQ(popup->_scoreText->text, "+3 pts!");
    EXPECT_EQ(popup->_scoreText->color, popup->_colors[1]);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(c->GetScore(), 3);
    EXPECT_EQ(c->_rewardCond.score, 3);
    ASSERT_EQ(Shot(kNormal), "NORMAL");
    // The same popup serves both goals, so the rim goal has to blank the text that the clean goal
    // left there.
    EXPECT_EQ(popup->_descText->text, "");
    EXPECT_EQ(popup->_scoreText->text, "+2 pts!");
    EXPECT_EQ(popup->_scoreText->color, popup->_colors[0]);
    EXPECT_EQ(c->_player.Goals(), 2);
    EXPECT_EQ(c->_player.Shots(), 2);
    EXPECT_EQ(c->_player.MaxCombs(), 2);
}

TEST_F(FlowTest, ABoardGoalCollectsASixDuringTheEnergyBonusAndTheNextOfferWaitsFourSeconds) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    RunCountdown(c);
    // The bonus ends when the energy reaches 0, so a full bar goes with the flag to keep factor 2
    // alive until the ball lands.
    c->_player.SetEnergy(100.f);
    c->_player.SetScoreFactor(2);
    c->_player.SetEnergyBonus(true);
    // Only SCORE offers can come up now, but their value is still drawn, so the loop redraws until
    // it gets a 6. The cap of 100 tries turns a 6 that never comes into a failed assertion instead
    // of an endless loop.
    venue.hoopCore->SetPercent(100, 0, 0);
    for (int i = 0; i < 100 && venue.hoopCore->BonusValue() != 6; ++i) {
        venue.hoopCore->HideBonus();
        venue.hoopCore->ShowBonus();
    }
    ASSERT_EQ(venue.hoopCore->BonusValue(), 6);
    ASSERT_EQ(Shot(kHoop), "HOOP");
    // (2 for the board goal + 6 for the offer) x 2 = 16.
    EXPECT_EQ(c->GetScore(), 16);
    EXPECT_EQ(c->_player.hoopBonus[2], 1);
    EXPECT_FALSE(venue.hoopCore->IsBonusShow());
    EXPECT_GE(c->_hoopBonusCond, 4);
    EXPECT_LT(c->_bonusUpdateTime, 0.02f);  // restarted on the goal
    // The new wait is between 4 and 7 seconds. 3.9 s is short of the shortest wait, and 3.9 + 3.2
    // = 7.1 s is past the longest, so both checks hold whatever was drawn.
    Seconds(3.9f);
    EXPECT_FALSE(venue.hoopCore->IsBonusShow());
    Seconds(3.2f);
    EXPECT_TRUE(venue.hoopCore->IsBonusShow());
    EXPECT_TRUE(activeTip->activeSelf());
    EXPECT_GE(Played("hoopBonus"), 1);
}

TEST_F(FlowTest, SingleModeBonusWaitIsFourToSevenSeconds) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    std::set<int> seen;
    // Comparing whole sets checks both directions: no value outside 4 to 7 turns up, and none of
    // the four is missing. With 400 draws, missing one by chance is next to impossible if they are
    // about equally likely.
    for (int i = 0; i < 400; ++i) {
        c->ResetHoopBonusCondition();
        seen.insert(c->_hoopBonusCond);
    }
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6, 7}));
}

TEST_F(FlowTest, EnergyFillsToExactlyOneHundredThenDecaysAndEndsTheBonus) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    RunCountdown(c);
    NoBonus(c);
    c->SingleModelController::OnGoal(GoalType::NORMAL);
    // At 10 per second this pause takes about 5 off the bar, so the 100 checked below is not
    // simply three equal gains added up.
    Seconds(0.5f);
    c->SingleModelController::OnGoal(GoalType::NORMAL);
    EXPECT_FALSE(c->_player.EnergyBonus());
    c->SingleModelController::OnGoal(GoalType::NORMAL);
    EXPECT_EQ(c->_player.Energy(), 100.f);
    EXPECT_TRUE(c->_player.EnergyBonus());
    EXPECT_EQ(c->_player.ScoreFactor(), 2);
    EXPECT_EQ(Played("comboFire"), 1);
    Seconds(0.5f);
    float e = c->_player.Energy();
    EXPECT_LT(e, 100.f);
    // No frame runs between reading the energy and this goal, so no decay can blur the exact
    // comparison that follows.
    c->SingleModelController::OnGoal(GoalType::NORMAL);
    EXPECT_EQ(c->_player.Energy(), e);  // no energy during the bonus
    // The third goal lights the bonus but is itself still paid at factor 1; the doubling starts
    // with the fourth, 2 x 2 = 4.
    EXPECT_EQ(c->GetScore(), 2 + 2 + 2 + 4);
    // 10 per second: a full bar is empty after 10 s, and the bonus ends with it.
    Seconds(9.2f);
    // 0.5 + 9.2 = 9.7 s have passed since the bar was full, which leaves about 3 of 100. One more
    // second takes it past the 10 s mark.
    EXPECT_TRUE(c->_player.EnergyBonus());
    Seconds(1.f);
    EXPECT_EQ(c->_player.Energy(), 0.f);
    EXPECT_FALSE(c->_player.EnergyBonus());
    EXPECT_EQ(c->_player.ScoreFactor(), 1);
}

// A throw takes about 4 s from release to the next ball at rest (measured with the bot).
// With the venues' energy values a run of five quick goals lights X2 and four do not;
// X2 then goes out on its own some seconds later.
TEST_F(FlowTest, TheVenuesEnergyValuesLightXTwoOnTheFifthGoalInARow) {
    const SingleModeConfig& cfg = SingleModeSettings();
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    // The configured rates replace those the controller was made with, before the first goal, so
    // the result depends on the settings and not on the test values.
    c->_energyIncreaseAmp = cfg.energyIncreaseAmp;
    c->_energyDecreaseAmp = cfg.energyDecreaseAmp;
    RunCountdown(c);
    NoBonus(c);
    for (int goal = 1; goal <= 5; ++goal) {
        // The wait comes before goals 2 to 5 only, 16 s of decay in all. The check after it also
        // runs before the fifth goal, which proves that four goals are not enough.
        if (goal > 1) Seconds(4.f);
        EXPECT_FALSE(c->_player.EnergyBonus()) << "before goal " << goal;
        c->SingleModelController::OnGoal(GoalType::NORMAL);
    }
    EXPECT_TRUE(c->_player.EnergyBonus());
    EXPECT_EQ(c->_player.ScoreFactor(), 2);
    Seconds(8.f);
    EXPECT_EQ(c->_player.ScoreFactor(), 2);  // it lasts a while ...
    // 100 divided by the decay rate is the time a full bar needs to empty. Coming on top of the 8
    // s already gone, it outlasts the bonus whatever rate is configured.
    Seconds(100.f / static_cast<float>(cfg.energyDecreaseAmp));
    EXPECT_EQ(c->_player.ScoreFactor(), 1);  // ... and then goes out
}

TEST_F(FlowTest, CountdownAndTimeOutFreezeEnergyAndBonusOffers) {
    auto* c = Make<TimeAttackController>(SingleType::TIME_ATTACK, 3, 2);
    EXPECT_EQ(Played("begin"), 1);
    EXPECT_TRUE(countDown->gameObject()->activeSelf());
    EXPECT_EQ(countDown->text, "3");
    EXPECT_EQ(Bridge("checkHasVideo"), 1);
    // Both values are set up to move: the energy would drain, and a timer of 100 is far past the
    // longest wait of 7 s, so an offer would come at once if the updates ran.
    c->_player.SetEnergy(50.f);
    c->_bonusUpdateTime = 100.f;
    Seconds(2.5f);
    // 2.5 s into the countdown the 3, 2 and 1 have been shown, with one sound for each.
    EXPECT_EQ(countDown->text, "1");
    EXPECT_EQ(Played("countDown"), 3);
    EXPECT_EQ(c->_player.Energy(), 50.f);
    EXPECT_FALSE(venue.hoopCore->IsBonusShow());
    RunCountdown(c);
    EXPECT_FALSE(countDown->gameObject()->activeSelf());
    Seconds(2.05f);
    ASSERT_TRUE(c->IsTimeOut());
    // The overdue timer could bring up an offer during the two seconds of play, so the hoop is
    // cleared and both values are set again before the time-out is tested.
    venue.hoopCore->HideBonus();
    c->_player.SetEnergy(50.f);
    c->_bonusUpdateTime = 100.f;
    Seconds(3.f);
    EXPECT_EQ(c->_player.Energy(), 50.f);
    EXPECT_FALSE(venue.hoopCore->IsBonusShow());
}

TEST_F(FlowTest, PauseHoldsTheCountdown) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    // Half a second is used up before the pause. After it, 0.5 + 2.4 = 2.9 s is still short of the
    // three-second countdown and another 0.3 s passes it, so the 5 s spent paused must not count.
    Seconds(0.5f);
    c->Pause();
    Seconds(5.f);
    EXPECT_TRUE(c->IsTimeOut());
    EXPECT_EQ(countDown->text, "3");
    c->Resume();
    Seconds(2.4f);
    EXPECT_TRUE(c->IsTimeOut());
    Seconds(0.3f);
    EXPECT_FALSE(c->IsTimeOut());
}

TEST_F(FlowTest, TheClockAlertsAtFiveToOneSecondsAndEndsAtZero) {
    auto* c = Make<TimeAttackController>(SingleType::TIME_ATTACK, 3, 7);
    RunCountdown(c);
    NoBonus(c);
    std::vector<int> alertsAt;
    for (int left = 7; left > 0;) {
        // The count is taken before the frame so that a new alert can be tied to the second that
        // changed in that same frame. Changes to 6 and to 0 must add nothing to the list.
        int before = Played("alert");
        Frames(1);
        if (c->LeftTime() != left) {
            left = c->LeftTime();
            if (Played("alert") > before) alertsAt.push_back(left);
        }
    }
    EXPECT_EQ(alertsAt, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(Played("end"), 1);
    EXPECT_EQ(timeText->text, "0");
    EXPECT_TRUE(c->IsTimeOut());
    // The offer panel opens about a second after the end, not together with it.
    Seconds(1.1f);
    EXPECT_TRUE(panels.extra->gameObject()->activeSelf());
}

TEST_F(FlowTest, ABonusDueDuringAFlightIsOfferedOnTheFrameTheShotResolves) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    RunCountdown(c);
    bool resolved = false;
    // The handler writes to a local variable by reference, so the subscription must not outlive
    // this test body.
    auto g = ShootBase::EventOnGoal.Subscribe([&](GoalType, ShootBase*) { resolved = true; });
    player->ThrowSpec(kLongClear);
    // Sets the timer 0.2 s short of the drawn wait, so the offer falls due while the long throw is
    // still in the air.
    c->_bonusUpdateTime = static_cast<float>(c->_hoopBonusCond) - 0.2f;
    while (!resolved) {
        Frames(1);
        // The flag may turn true inside the frame just run, and the offer may rise in that same
        // frame, so the hidden check applies only while the ball is unresolved.
        if (!resolved) {
            ASSERT_FALSE(venue.hoopCore->IsBonusShow());
        }
    }
    EXPECT_TRUE(venue.hoopCore->IsBonusShow());
}

TEST_F(FlowTest, ClearCombosCountsCleanGoalsSinceTheLastMiss) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE, 5);
    RunCountdown(c);
    struct Step {
        const ShotSpec* shot;
        int clearCombs, combs;
    };
    // Any goal raises the plain combo, but only a clean one raises the clean combo: the rim goal
    // gives 1 and 2. A miss sets both to 0, while the best combo keeps its 3.
    const Step steps[] = {
        {&kClear, 1, 1}, {&kNormal, 1, 2}, {&kClear, 2, 3}, {&kMiss, 0, 0}, {&kClear, 1, 1}};
    for (const Step& s : steps) {
        NoBonus(c);
        Shot(*s.shot);
        EXPECT_EQ(c->_player.ClearCombs(), s.clearCombs);
        EXPECT_EQ(c->_combs, s.combs);
    }
    EXPECT_EQ(c->_player.MaxCombs(), 3);
}

TEST_F(FlowTest, MissionChecksAgainstThePlayersRecord) {
    struct Case {
        TaskTargetType type;
        int target;
        std::function<void(GamePlayer&)> set;
        SingleModelController::TaskResult result;
    };
    using R = SingleModelController::TaskResult;
    // CheckTask gets only the type, the target and a player record, so no game has to run.
    // ScoreExactly has three outcomes: 9 is undecided, 10 is finished, and 11 has failed since it
    // is past the target. FailedShots counts shots minus goals: 5 - 3 = 2 is under the limit, 6 -
    // 3 = 3 fails. The unknown type 99 gives None.
    const Case cases[] = {
        {TaskTargetType::ScoreAtLeast, 10, [](GamePlayer& p) { p._score = 9; }, R::None},
        {TaskTargetType::ScoreAtLeast, 10, [](GamePlayer& p) { p._score = 10; }, R::Finished},
        {TaskTargetType::ScoreExactly, 10, [](GamePlayer& p) { p._score = 9; }, R::None},
        {TaskTargetType::ScoreExactly, 10, [](GamePlayer& p) { p._score = 10; }, R::Finished},
        {TaskTargetType::ScoreExactly, 10, [](GamePlayer& p) { p._score = 11; }, R::Failed},
        {TaskTargetType::GoalsAtLeast, 3, [](GamePlayer& p) { p._goals = 3; }, R::Finished},
        {TaskTargetType::ClearGoalsAtLeast, 3, [](GamePlayer& p) { p._clearGoals = 2; }, R::None},
        {TaskTargetType::HoopGoals, 2, [](GamePlayer& p) { p._hoopGoals = 2; }, R::Finished},
        {TaskTargetType::MaxCombos, 4, [](GamePlayer& p) { p._maxCombs = 4; }, R::Finished},
        {TaskTargetType::ClearCombos, 2, [](GamePlayer& p) { p._clearCombs = 1; }, R::None},
        {TaskTargetType::Bonus, 3,
         [](GamePlayer& p) {
             // The general bonus target adds up all the entries, 1 + 0 + 1 + 0 + 1 = 3.
             p.hoopBonus = {1, 0, 1, 0, 1};
         },
         R::Finished},
        {TaskTargetType::Bonus_2P, 1,
         [](GamePlayer& p) {
             p.hoopBonus = {1, 0, 0, 0, 0};
         },
         R::Finished},
        {TaskTargetType::Bonus_4P, 1,
         [](GamePlayer& p) {
             // Each entry but the one for four points is filled, so None proves that the others
             // are not counted.
             p.hoopBonus = {1, 0, 1, 1, 1};
         },
         R::None},
        {TaskTargetType::Bonus_6P, 1,
         [](GamePlayer& p) {
             p.hoopBonus = {0, 0, 1, 0, 0};
         },
         R::Finished},
        {TaskTargetType::Bonus_Ball, 2,
         [](GamePlayer& p) {
             p.hoopBonus = {0, 0, 0, 2, 0};
         },
         R::Finished},
        {TaskTargetType::Bonus_Time, 1,
         [](GamePlayer& p) {
             p.hoopBonus = {0, 0, 0, 0, 1};
         },
         R::Finished},
        {TaskTargetType::FailedShots, 3, [](GamePlayer& p) { p._shots = 5, p._goals = 3; },
         R::None},
        {TaskTargetType::FailedShots, 3, [](GamePlayer& p) { p._shots = 6, p._goals = 3; },
         R::Failed},
        {TaskTargetType::None, 0, [](GamePlayer& p) { p._score = 50; }, R::None},
        {static_cast<TaskTargetType>(99), 0, [](GamePlayer& p) { p._score = 50; }, R::None},
    };
    for (const Case& k : cases) {
        // A new record for each row keeps fields set by one lambda from reaching the next check.
        GamePlayer p;
        k.set(p);
        EXPECT_EQ(SingleModelController::CheckTask(k.type, k.target, p), k.result)
            << "type " << static_cast<int>(k.type) << " target " << k.target;
    }
}

TEST_F(FlowTest, AMissionReachedMidGameIsSavedAndEndsTheGame) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 7;
    task->targetType = TaskTargetType::GoalsAtLeast;
    task->target = 2;
    // The mission must be in place before Make, because the controller already takes up mission
    // mode while it is being set up.
    tasks->_currentTask = task;
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    // A mission game stops at its intro, and the countdown does not start until this call.
    c->PlayImmediate();
    RunCountdown(c);
    NoBonus(c);
    // Subscribing after the countdown leaves out the event that opened play, so the single false
    // recorded comes from the end of the mission.
    std::vector<bool> opened;
    auto sub = GameController::EventGameStart.Subscribe([&](bool b) { opened.push_back(b); });
    ASSERT_EQ(Shot(kClear), "CLEAR");
    EXPECT_FALSE(c->_isTaskFinished);
    ASSERT_EQ(Shot(kNormal), "NORMAL");
    EXPECT_TRUE(c->_isTaskFinished);
    EXPECT_TRUE(task->Finished());
    EXPECT_EQ(eng::PlayerPrefs::GetString("Mission_7"), "True");
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_TRUE(panels.missionSucceed->gameObject()->activeSelf());
    EXPECT_TRUE(c->IsTimeOut());
}

TEST_F(FlowTest, ScoreExactlyFailsAsSoonAsTheScorePassesTheTarget) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 2;
    task->targetType = TaskTargetType::ScoreExactly;
    // Clean goals give 3 points each, so the score goes from 3 to 6 and steps over 4 without
    // landing on it.
    task->target = 4;
    tasks->_currentTask = task;
    auto* c = Make<ArcadeController>(SingleType::ARCADE);
    c->PlayImmediate();
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kClear), "CLEAR");
    EXPECT_FALSE(panels.missionFailed->gameObject()->activeSelf());
    ASSERT_EQ(Shot(kClear), "CLEAR");  // 6: past 4
    EXPECT_TRUE(panels.missionFailed->gameObject()->activeSelf());
    EXPECT_FALSE(task->Finished());
    // The fallback text shows that the key was never written, which a failed mission must leave
    // so.
    EXPECT_EQ(eng::PlayerPrefs::GetString("Mission_2", "unset"), "unset");
}

TEST_F(FlowTest, AFailedShotsMissionCountsAsDoneWhenTheGameEndsWithoutThatManyMisses) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 9;
    task->targetType = TaskTargetType::FailedShots;
    task->target = 3;
    tasks->_currentTask = task;
    auto* c = Make<TimeAttackController>(SingleType::TIME_ATTACK, 3, 3);
    c->PlayImmediate();
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kMiss), "MISS");
    // The game clock is 3 s and the offer follows a second after the end; part of that time has
    // already gone into the throw.
    Seconds(4.f);
    ASSERT_TRUE(panels.extra->gameObject()->activeSelf());
    // Too few misses is no success while play goes on, since another miss may still come. Only the
    // end of the game settles it: one miss against a limit of 3.
    c->GameOver();
    EXPECT_TRUE(task->Finished());
    EXPECT_TRUE(panels.missionSucceed->gameObject()->activeSelf());
}
