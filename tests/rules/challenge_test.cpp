// The challenge ladder in the real venue: targets, checkpoints, retry and return.
#include "rules/challenge_controller.h"
#include "single_fixture.h"

using namespace swish;
using swish_test::kClear;

namespace {
// Adds a ladder controller and its menu panel to the shared single-game fixture. Checkpoint values
// must be stored before Ladder is called, because StartGame reads them.
class ChallengeTest : public swish_test::SingleGameTest {
protected:
    /// A ladder entered from the profile's checkpoint, with the given table and seconds per level.
    ChallengeController* Ladder(std::vector<int> table, int gameTime) {
        auto* c = Make<ChallengeController>(SingleType::CHALLENGE, 3, gameTime);
        challengeMenu = Panel("Challenge");
        c->_challengeMenu = challengeMenu;
        c->_challengeLevelScores = std::move(table);
        c->StartGame();
        return c;
    }
    /// Plays the current level out: countdown, `clears` clean goals, the clock, the decision.
    void PlayLevel(ChallengeController* c, int clears) {
        RunCountdown(c);
        NoBonus(c);
        // Each clean goal adds 3 points to the total. A failed assertion here leaves only this
        // helper, not the test that called it.
        for (int i = 0; i < clears; ++i) ASSERT_EQ(Shot(kClear), "CLEAR");
        // Takes the opening of the menu as the end of the level, with a limit of 30 seconds of
        // frames. The menu must therefore be closed by the time the shots are done.
        for (int i = 0; i < 60 * 30 && !challengeMenu->gameObject()->activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(challengeMenu->gameObject()->activeSelf());
        Frames(2);
    }
    // Set by Ladder and read by PlayLevel, so Ladder has to come first.
    eng::Animator* challengeMenu = nullptr;
};
}  // namespace

TEST(Challenge, TargetsFollowTheTableThenRiseBy250) {
    // GetTarget needs just the table and the step, so a plain object without a scene is enough.
    ChallengeController c;
    c._challengeLevelScores = {100, 250, 450};
    const int expected[] = {100, 250, 450, 700, 950};
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(c.GetTarget(level), expected[level - 1]) << "level " << level;
    // Level 3 lies two steps past a table of one entry: 40 + 2 * 250 = 540.
    c._challengeLevelScores = {40};
    EXPECT_EQ(c.GetTarget(1), 40);
    EXPECT_EQ(c.GetTarget(3), 540);
}

TEST_F(ChallengeTest, AFreshProfileStartsNewAtLevelOneWithNoScore) {
    auto* c = Ladder({100, 250, 450}, 5);
    EXPECT_EQ(c->_state, ChallengeState::NEW);
    EXPECT_EQ(c->_currentLevel, 1);
    EXPECT_EQ(c->GetScore(), 0);
    EXPECT_EQ(c->TargetScore(), 100);
    EXPECT_TRUE(challengeMenu->gameObject()->activeSelf());
    EXPECT_TRUE(c->IsTimeOut());  // nothing is thrown before the player starts the level
}

TEST_F(ChallengeTest, ClearingLevelFourSavesTheCheckpointAndLevelFiveDoesNot) {
    // The stored level is the last one saved, so 3 makes the ladder start at level 4.
    eng::PlayerPrefs::SetInt("CD_Level", 3);
    eng::PlayerPrefs::SetInt("CD_Score", 0);
    // Levels 1 to 4 ask for 3 points and levels 5 and 6 for 6, so one clean goal per level is
    // enough from a score of 0.
    auto* c = Ladder({3, 3, 3, 3, 6, 6}, 3);
    ASSERT_EQ(c->_currentLevel, 4);
    ASSERT_EQ(c->_state, ChallengeState::CONTINUE);
    // The baseline for both coin checks below, which compare differences rather than balances.
    const int coins = gd->GetUserMoney(MoneyType::Coin);

    c->StartLevel();
    PlayLevel(c, 1);  // 3 points reach the target of 3
    EXPECT_EQ(c->_state, ChallengeState::SUCCESS);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CD_Level"), 4);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CD_Score"), 3);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("SR_Challenge"), 3);
    // The level's own reward: 3 points / 2 + one clean goal x 2.
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin) - coins, 3);

    c->NextLevel();
    // The target applies to the running total: the 3 points carried over plus one more clean goal
    // make 6.
    EXPECT_EQ(c->TargetScore(), 6);
    PlayLevel(c, 1);
    EXPECT_EQ(c->_state, ChallengeState::SUCCESS);
    EXPECT_EQ(c->GetScore(), 6);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CD_Level"), 4);  // level 5 is no checkpoint
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CD_Score"), 3);
    // Paid on the running total and both goals, this level would have given 6 / 2 + 2 * 2 = 7
    // instead.
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin) - coins, 6);  // this level paid only its own 3

    // The next entry of the ladder resumes after the checkpoint with its score.
    c->ReturnLevel();
    EXPECT_EQ(c->_state, ChallengeState::CONTINUE);
    EXPECT_EQ(c->_currentLevel, 5);
    // The total falls from 6 back to the 3 saved with level 4.
    EXPECT_EQ(c->GetScore(), 3);
}

TEST_F(ChallengeTest, AfterFailingLevelSevenRetryKeepsTheTotalAndReturnGoesBackToTheCheckpoint) {
    eng::PlayerPrefs::SetInt("CD_Level", 4);
    eng::PlayerPrefs::SetInt("CD_Score", 12);
    // Starting at level 5 with 12 points, levels 5 and 6 ask for 12 and level 7 for 100. One goal
    // on level 6 makes 15, which fails level 7.
    auto* c = Ladder({1, 1, 1, 1, 12, 12, 100}, 2);
    ASSERT_EQ(c->_currentLevel, 5);
    c->StartLevel();
    PlayLevel(c, 0);  // 12 already meets 12
    ASSERT_EQ(c->_state, ChallengeState::SUCCESS);
    c->NextLevel();
    PlayLevel(c, 1);
    ASSERT_EQ(c->_state, ChallengeState::SUCCESS);
    c->NextLevel();
    ASSERT_EQ(c->_currentLevel, 7);
    PlayLevel(c, 0);
    EXPECT_EQ(c->_state, ChallengeState::FAILED);
    EXPECT_EQ(c->GetScore(), 15);

    c->RetryLevel();
    EXPECT_EQ(c->_currentLevel, 7);
    EXPECT_EQ(c->GetScore(), 15);
    // Retry fills the clock again to the 2 seconds given to Ladder.
    EXPECT_EQ(c->LeftTime(), 2);
    PlayLevel(c, 0);
    ASSERT_EQ(c->_state, ChallengeState::FAILED);

    c->ReturnLevel();
    EXPECT_EQ(c->_currentLevel, 5);
    EXPECT_EQ(c->GetScore(), 12);
    EXPECT_EQ(c->TargetScore(), 12);
    EXPECT_EQ(c->_state, ChallengeState::CONTINUE);

    c->ResetLevel();
    EXPECT_EQ(c->_currentLevel, 1);
    EXPECT_EQ(c->GetScore(), 0);
    EXPECT_EQ(c->_state, ChallengeState::NEW);
    // The default of -1 tells a stored 0 from a missing key, so this shows that the reset wrote
    // the checkpoint.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("CD_Level", -1), 0);
}

TEST_F(ChallengeTest, AMissionPlayedOnTheLadderFailsWithTheLevel) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 4;
    task->singleType = SingleType::CHALLENGE;
    task->targetType = TaskTargetType::GoalsAtLeast;
    task->target = 5;
    // The mission is put in place before StartLevel, which then shows the mission panel;
    // PlayImmediate moves on from there.
    tasks->_currentTask = task;
    auto* c = Ladder({50}, 2);
    c->StartLevel();
    EXPECT_TRUE(panels.missionDisplay->gameObject()->activeSelf());
    c->PlayImmediate();
    RunCountdown(c);
    NoBonus(c);
    // One goal leaves both aims unmet: 1 of 5 goals for the mission and 3 of 50 points for the
    // level.
    ASSERT_EQ(Shot(kClear), "CLEAR");
    Seconds(4.f);
    EXPECT_TRUE(panels.missionFailed->gameObject()->activeSelf());
    // The mission's failure screen takes the place of the challenge menu.
    EXPECT_FALSE(challengeMenu->gameObject()->activeSelf());
    EXPECT_FALSE(task->Finished());
    // By the level reward, this goal would have been worth 3 / 2 + 2 = 3 coins; a failed mission
    // pays none of it.
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), 0);
}
