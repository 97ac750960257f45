// The five single-player modes, played with real shots in the real venue.
#include <gtest/gtest.h>

#include <functional>

#include "single_fixture.h"

using namespace swish_test;

namespace {
// Whole games are played here, from the countdown through thrown balls to the closing panels, to
// check what sets one mode apart from another. Make starts a game; when the balls, the clock or
// the throws run out, either an offer to continue or the result follows about a second later.
// Relive carries on with the same score, while GameOver settles the record, the coins and the
// reports. The fixture is used unchanged, and tests that call StartGame again do so to replay or
// to apply settings changed after Make.
class ModesTest : public SingleGameTest {};
}  // namespace

TEST_F(ModesTest, ArcadeGoalsCostNoBallAndTheLastMissOpensTheOfferASecondLater) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE, 3);
    EXPECT_EQ(c->_gameModel, GameModel::COUNT);
    EXPECT_EQ(venue.hoopCore->_scorePercent, 75);
    EXPECT_EQ(venue.hoopCore->_ballPercent, 25);
    EXPECT_EQ(Bridge("\"umengStartLv\",\"args\":[\"arcade_0\"]"), 1);
    RunCountdown(c);
    NoBonus(c);
    struct Step {
        const ShotSpec* shot;
        const char* result;
        int leftBall;
    };
    // Only the three misses take a ball, 3 to 2 to 1 to 0, while the goals between them leave the
    // count alone.
    const Step steps[] = {{&kClear, "CLEAR", 3}, {&kMiss, "MISS", 2}, {&kNormal, "NORMAL", 2},
                          {&kHoop, "HOOP", 2},   {&kMiss, "MISS", 1}, {&kMiss, "MISS", 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(Shot(*s.shot), s.result);
        EXPECT_EQ(c->LeftBall(), s.leftBall);
        EXPECT_EQ(ballText->text, std::to_string(s.leftBall));
    }
    EXPECT_TRUE(c->IsTimeOut());
    // 0.9 s and then 0.2 s more bracket the one-second delay: closed before it, open after it.
    Seconds(0.9f);
    EXPECT_FALSE(panels.extra->gameObject()->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(panels.extra->gameObject()->activeSelf());
    EXPECT_EQ(c->GetScore(), 3 + 2 + 2);
    // Every placement was the shooter's own random spot.
    EXPECT_EQ(player->randomResets, 1 + 5);
}

TEST_F(ModesTest, ArcadeBallBonusAddsABallAndReliveReplacesTheCountAndContinuesTheGame) {
    auto* c = Make<ArcadeController>(SingleType::ARCADE, 2);
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kMiss), "MISS");
    ASSERT_EQ(c->LeftBall(), 1);
    // With the whole share on balls the draw can only give a BALL offer.
    venue.hoopCore->SetPercent(0, 100, 0);
    venue.hoopCore->ShowBonus();
    ASSERT_EQ(venue.hoopCore->BonusType(), HoopBonusType::BALL);
    EXPECT_TRUE(activeTip->activeSelf());
    ASSERT_EQ(Shot(kHoop), "HOOP");
    // The miss left 1, the goal costs nothing and the offer adds 1, so 2. The score gets only the
    // 2 points of the board goal.
    EXPECT_EQ(c->LeftBall(), 2);
    EXPECT_EQ(c->_player.hoopBonus[3], 1);
    EXPECT_EQ(c->GetScore(), 2);
    EXPECT_TRUE(getTip->activeSelf());
    EXPECT_FALSE(venue.hoopCore->IsBonusShow());
    // The goal started a new wait for an offer, so offers are held off again before the misses
    // that must empty the count.
    NoBonus(c);
    ASSERT_EQ(Shot(kMiss), "MISS");
    EXPECT_EQ(c->LeftBall(), 1);
    ASSERT_EQ(Shot(kMiss), "MISS");
    Seconds(1.1f);
    ASSERT_TRUE(panels.extra->gameObject()->activeSelf());

    // Taken before the relive to prove that it continues the same record instead of starting a new
    // one.
    int shots = c->_player.Shots();
    float energy = c->_player.Energy();
    int clears = player->clears;
    std::vector<bool> opened;
    auto sub = GameController::EventGameStart.Subscribe([&](bool b) { opened.push_back(b); });
    c->Relive(3);
    EXPECT_EQ(c->LeftBall(), 3);
    EXPECT_EQ(player->clears, clears + 1);
    EXPECT_EQ(opened, std::vector<bool>{false});
    // A relive clears the time-out at once; throwing reopens after the countdown.
    EXPECT_FALSE(c->IsTimeOut());
    // 2.5 s is inside the three-second countdown and 3.1 s is past it, so the event that reopens
    // throwing must fall between the two checks.
    Seconds(2.5f);
    EXPECT_EQ(opened.size(), 1u);
    Seconds(0.6f);
    EXPECT_EQ(opened, (std::vector<bool>{false, true}));
    EXPECT_EQ(c->GetScore(), 2);
    EXPECT_EQ(c->_player.Shots(), shots);
    // Energy is compared with an upper bound because it can drain as time runs, but a relive must
    // not refill it.
    EXPECT_LE(c->_player.Energy(), energy);
    ASSERT_EQ(Shot(kClear), "CLEAR");
    EXPECT_EQ(c->GetScore(), 5);
    EXPECT_EQ(c->LeftBall(), 3);
}

TEST_F(ModesTest, GameOverStoresABetterScorePaysCoinsAndReports) {
    // The stored record is just under the 3 + 2 = 5 points this game makes, so it has to be
    // replaced.
    eng::PlayerPrefs::SetInt("SR_Arcade", 4);
    auto* c = Make<ArcadeController>(SingleType::ARCADE, 1);
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kClear), "CLEAR");
    ASSERT_EQ(Shot(kHoop), "HOOP");
    ASSERT_EQ(Shot(kMiss), "MISS");
    Seconds(1.1f);
    // Read after play has ended and just before the payout, so the difference is the reward alone:
    // one clean goal gives 2, 5 / 2 gives 2 in whole numbers, and one board goal gives 5. That
    // makes 9, paid once although GameOver is called twice.
    int coins = gd->GetUserMoney(MoneyType::Coin);
    c->GameOver();
    c->GameOver();  // a second press of the decline button pays nothing more
    EXPECT_EQ(gd->GetSingleRecord(SingleType::ARCADE), 5);
    // clear goals x 2 + score / 2 + board goals x 5
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), coins + 2 + 2 + 5);
    EXPECT_TRUE(panels.over->gameObject()->activeSelf());
    EXPECT_TRUE(c->IsTimeOut());
    // The expected count of 1 also covers the second GameOver call, which must not send the
    // reports again.
    EXPECT_EQ(Bridge("\"umengFinishLv\",\"args\":[\"arcade_0\"]"), 1);
    EXPECT_EQ(Bridge("\"umengOnEventValue\",\"args\":[\"score\",\"Arcade\",\"5\",1]"), 1);
    EXPECT_EQ(Bridge("\"googleUploadLB\",\"args\":[5,1]"), 1);

    // Replay: a worse game keeps the record.
    c->StartGame();
    // The replay runs on the same controller, so the ball count and score must be back at their
    // starting values.
    EXPECT_EQ(c->LeftBall(), 1);
    EXPECT_EQ(c->GetScore(), 0);
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kMiss), "MISS");
    Seconds(1.1f);
    c->GameOver();
    EXPECT_EQ(gd->GetSingleRecord(SingleType::ARCADE), 5);
}

TEST_F(ModesTest, EachModeSetsItsModelMixAndPlacement) {
    struct Case {
        const char* what;
        // The rows hold functions, not controllers, so a mode is built only when its row is
        // reached and its setup cannot be overwritten by a later one.
        std::function<SingleModelController*()> make;
        GameModel model;
        int score, ball, time;
        const char* level;
    };
    const Case cases[] = {
        {"free throw", [this] { return Make<FreeThrowController>(SingleType::FREE_THROW); },
         GameModel::COUNT, 75, 25, 0, "freethrow_0"},
        {"not miss", [this] { return Make<NotMissController>(SingleType::NOT_MISS); },
         GameModel::COUNT, 100, 0, 0, "notmiss_0"},
        {"time attack",
         [this] { return Make<TimeAttackController>(SingleType::TIME_ATTACK, 3, 45); },
         GameModel::TIME, 75, 0, 25, "timeattack_0"},
        {"three point",
         [this] { return Make<ThreePointController>(SingleType::THREE_POINT, 3, 45); },
         GameModel::TIME, 75, 0, 25, "3pointgame_0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SingleModelController* c = k.make();
        EXPECT_EQ(c->_gameModel, k.model);
        EXPECT_EQ(venue.hoopCore->_scorePercent, k.score);
        EXPECT_EQ(venue.hoopCore->_ballPercent, k.ball);
        EXPECT_EQ(venue.hoopCore->_timePercent, k.time);
        EXPECT_EQ(Bridge(std::string("[\"") + k.level + "\"]"), 1);
        if (k.model == GameModel::TIME)
            EXPECT_EQ(c->LeftTime(), 45);
        else
            EXPECT_EQ(c->LeftBall(), 3);
        // The hoop is shared between rows, but the controller and its shooter are removed and a
        // frame is run before the next mode is made.
        eng::GameObject::Destroy(c->gameObject());
        eng::GameObject::Destroy(player->gameObject());
        Frames(1);
    }
}

TEST_F(ModesTest, FreeThrowAlwaysThrowsFromItsSpot) {
    auto* c = Make<FreeThrowController>(SingleType::FREE_THROW, 3);
    // Make has already started a game from the earlier spot, so the new one is set first and the
    // game is started again to use it.
    c->_fixPoint = ShootPoint{10.f, 4.5f};
    c->StartGame();
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kClear), "CLEAR");
    ASSERT_EQ(Shot(kMiss), "MISS");
    ASSERT_GE(player->spots.size(), 3u);
    // The last three placements are the restart and the ball after each of the two throws. Earlier
    // ones may come from the old spot. The size check above keeps the unsigned subtraction from
    // wrapping.
    for (size_t i = player->spots.size() - 3; i < player->spots.size(); ++i) {
        EXPECT_EQ(player->spots[i].angle, 10.f);
        EXPECT_EQ(player->spots[i].z, 4.5f);
    }
    EXPECT_EQ(player->randomResets, 0);
}

TEST_F(ModesTest, NotMissOffersOnlyScoreBonuses) {
    Make<NotMissController>(SingleType::NOT_MISS);
    // The type is drawn anew each time, so many draws are needed; a share as large as the 25
    // percent other modes give to balls would show up almost at once.
    for (int i = 0; i < 300; ++i) {
        venue.hoopCore->ShowBonus();
        ASSERT_EQ(venue.hoopCore->BonusType(), HoopBonusType::SCORE);
        venue.hoopCore->HideBonus();
    }
}

TEST_F(ModesTest, ThreePointEndsAfterTheTwentyFifthThrowWithoutAnOffer) {
    // The 600 s clock is far longer than 25 throws take, so only the throw count can end this
    // game.
    auto* c = Make<ThreePointController>(SingleType::THREE_POINT, 3, 600);
    // The five angles run from -20 to 20 in steps of 10, so an angle alone tells which spot a ball
    // was placed at.
    for (int i = 0; i < 5; ++i)
        c->_shootPoints[static_cast<size_t>(i)] = ShootPoint{-20.f + 10.f * i, 5.f};
    c->StartGame();
    // Placements from the earlier starts are dropped here, so the list holds only those of the
    // game about to be played and its size can be checked exactly.
    player->spots.clear();
    c->StartGame();
    RunCountdown(c);
    NoBonus(c);
    int coins = gd->GetUserMoney(MoneyType::Coin);
    for (int i = 0; i < 25; ++i) {
        EXPECT_FALSE(c->_ballClear);
        EXPECT_GT(c->LeftTime(), 500);  // far from the clock's end
        ASSERT_EQ(Shot(kClear), "CLEAR") << "throw " << i + 1;
        NoBonus(c);
    }
    EXPECT_TRUE(c->_ballClear);
    EXPECT_TRUE(c->IsTimeOut());
    // The first ball of the game, then one ball after each throw but the last.
    ASSERT_EQ(player->spots.size(), 25u);
    // i / 5 is a whole-number division that groups the throws in fives: 0 to 4 give -20, 5 to 9
    // give -10, and 20 to 24 give 20.
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(player->spots[i].angle, -20.f + 10.f * static_cast<float>(i / 5)) << i;
    Seconds(1.1f);
    // This end goes straight to the result panel, without an offer to continue.
    EXPECT_FALSE(panels.extra->gameObject()->activeSelf());
    EXPECT_TRUE(panels.over->gameObject()->activeSelf());
    EXPECT_EQ(c->_player.Goals(), 25);
    EXPECT_EQ(gd->GetSingleRecord(SingleType::THREE_POINT), c->GetScore());
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), coins + c->GetReward());
    EXPECT_EQ(Bridge("[\"score\",\"3Point\",\"" + std::to_string(c->GetScore()) + "\",1]"), 1);
}

TEST_F(ModesTest, TimeAttackLetsTheLastBallLandAndItsGoalCounts) {
    auto* c = Make<TimeAttackController>(SingleType::TIME_ATTACK, 3, 2);
    RunCountdown(c);
    NoBonus(c);
    // 1.2 of the 2 s are gone at the throw, so a flight of about 1.5 s ends some 0.7 s after the
    // clock reaches zero.
    Seconds(1.2f);
    std::string result;
    auto g = ShootBase::EventOnGoal.Subscribe([&](GoalType, ShootBase*) { result = "goal"; });
    player->ThrowSpec(kLongClear);  // about 1.5 s in the air
    while (c->LeftTime() > 0) Frames(1);
    EXPECT_TRUE(c->IsTimeOut());
    EXPECT_TRUE(player->BallIsShooting());
    // The offer waits for the ball.
    for (int i = 0; i < 300 && result.empty(); ++i) {
        // The limit of 300 frames makes a ball that never scores fail the assertion after the loop
        // instead of hanging the test.
        Frames(1);
        ASSERT_FALSE(panels.extra->gameObject()->activeSelf());
    }
    ASSERT_EQ(result, "goal");
    EXPECT_EQ(c->GetScore(), 3);
    // The second before the offer is counted from the goal, not from the end of the clock.
    Seconds(0.9f);
    EXPECT_FALSE(panels.extra->gameObject()->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(panels.extra->gameObject()->activeSelf());
    c->Relive(10);
    EXPECT_EQ(c->LeftTime(), 10);
    // The clock stands still during the countdown, so it still reads 10 after 3.1 s and drops to 9
    // only a second later.
    Seconds(3.1f);  // the countdown
    EXPECT_EQ(c->LeftTime(), 10);
    Seconds(1.f);
    EXPECT_EQ(c->LeftTime(), 9);
}

TEST_F(ModesTest, AMissionGamePaysNoCoinsAndEndsOnTheFailedScreen) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 4;
    task->targetType = TaskTargetType::ScoreAtLeast;
    // One ball and a single clean goal bring 3 points, so the target stays out of reach.
    task->target = 100;
    tasks->_currentTask = task;
    auto* c = Make<ArcadeController>(SingleType::ARCADE, 1);
    EXPECT_TRUE(c->_isTaskMode);
    EXPECT_TRUE(panels.missionDisplay->gameObject()->activeSelf());  // the intro, not the countdown
    // This is longer than the three-second countdown, so the time-out still being on shows that
    // the intro waits for PlayImmediate.
    Seconds(4.f);
    EXPECT_TRUE(c->IsTimeOut());
    c->PlayImmediate();
    RunCountdown(c);
    NoBonus(c);
    ASSERT_EQ(Shot(kClear), "CLEAR");
    ASSERT_EQ(Shot(kMiss), "MISS");
    Seconds(1.1f);
    ASSERT_TRUE(panels.extra->gameObject()->activeSelf());
    int coins = gd->GetUserMoney(MoneyType::Coin);
    c->GameOver();  // the offer declined
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), coins);
    EXPECT_TRUE(panels.missionFailed->gameObject()->activeSelf());
    EXPECT_FALSE(panels.over->gameObject()->activeSelf());
    EXPECT_FALSE(task->Finished());
    // The mission withholds the coins but not the record: the 3 points are still stored.
    EXPECT_EQ(gd->GetSingleRecord(SingleType::ARCADE), 3);
}
