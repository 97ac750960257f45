// The computer competitor throwing in the real venue: an exact launch when it
// does not turn, fewer goals from further away when it does, and its timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "rules/game_controller.h"
#include "scenes/competitor_lab.h"
#include "scenes/shot_lab.h"
#include "shooting/ball_core.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_ai.h"
#include "support/engine_fixture.h"

namespace swish_test {

using namespace swish;

TEST(Competitor, WithoutATurnEveryThrowScoresFromNearAndFar) {
    eng::Log::SetLevel(eng::Log::Level::Off);
    for (float d : {2.f, 4.4f, 6.8f}) {
        CompetitorTally t = ThrowCompetitor(d, 0.f, 3);
        EXPECT_EQ(t.clear + t.normal + t.hoop, 3) << "distance " << d;
    }
}

TEST(Competitor, ATurnOfFiveDegreesMissesMoreFromFarAway) {
    eng::Log::SetLevel(eng::Log::Level::Off);
    CompetitorTally near = ThrowCompetitor(2.f, 5.f, 40, 7);
    CompetitorTally far = ThrowCompetitor(6.8f, 5.f, 40, 7);
    EXPECT_GT(near.goalRate(), 0.8);
    EXPECT_LT(far.goalRate(), near.goalRate() - 0.3);
    EXPECT_EQ(near.unresolved + far.unresolved, 0);
}

class CompetitorTiming : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::LifecycleBatch batch;
        venue = BuildVenue();
        controller = eng::GameObject::Create("Controller")->AddComponent<GameController>();
        eng::GameObject* go = eng::GameObject::Create("Competitor");
        go->transform()->setPosition(venue.hoopCore->PlayerPosition());
        ai = go->AddComponent<ShootAI>();
        ai->_ballPrefab = BallPrefab();
        ai->_ringTrans = venue.ring;
        ai->_ballRadius = VenueSettings().ballRadius;
        throws = ShootBase::EventShoot.Subscribe([this](ShootBase* s) { shots += s == ai; });
    }
    void Place() { ai->ResetPos(ShootPoint{0.f, 4.f}, PositionDirection::LEFT); }
    Venue venue;
    GameController* controller = nullptr;
    ShootAI* ai = nullptr;
    int shots = 0;
    eng::Connection throws;
};

TEST_F(CompetitorTiming, ItsBallWaitsAtTheSpotAndIsThrownAfterTheDelayOncePerStart) {
    Frames(1);
    ai->Init();
    EXPECT_EQ(ai->SType(), ShootorType::COMPETITOR);
    GameController::EventGameStart.Raise(false);
    Frames(60);
    EXPECT_EQ(shots, 0);  // a stop starts nothing
    Place();
    BallCore* ball = ai->_currentBall.get();
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_LT(glm::length(ball->transform()->position() - ai->_shootPoint),
              1e-4f);  // at once, no tween
    Frames(60);
    EXPECT_EQ(shots, 0);  // placed before the match started: that throw is skipped

    GameController::EventGameStart.Raise(true);
    GameController::EventGameStart.Raise(true);  // a second start while running starts nothing more
    Frames(46);
    EXPECT_EQ(shots, 0);
    Frames(4);  // 0.8 s after the start
    EXPECT_EQ(shots, 1);
    Frames(120);
    EXPECT_EQ(shots, 1);
}

TEST_F(CompetitorTiming, APlacementWhileItsShotIsUnresolvedSkipsTheNextThrow) {
    Frames(1);
    ai->Init();
    GameController::EventGameStart.Raise(true);
    Place();
    Frames(50);
    ASSERT_EQ(shots, 1);
    ASSERT_TRUE(ai->BallIsShooting());
    Place();  // placed again with the shot still unresolved
    Frames(50);
    EXPECT_EQ(shots, 1);
}

TEST_F(CompetitorTiming, ClearingTheBallsMidShotLetsItThrowAgainAtTheNextPlacement) {
    Frames(1);
    ai->Init();
    GameController::EventGameStart.Raise(true);
    Place();
    Frames(50);
    ASSERT_EQ(shots, 1);
    ai->ClearBalls();  // a restart: the flying ball is gone with its shot
    Frames(60);
    EXPECT_EQ(shots, 1);  // the fresh ball is not at the spot yet: nothing to throw
    Place();
    Frames(50);
    EXPECT_EQ(shots, 2);
}

TEST_F(CompetitorTiming, NoThrowOnceTheMatchHasTimedOut) {
    Frames(1);
    ai->Init();
    GameController::EventGameStart.Raise(true);
    controller->_isTimeOut = true;
    Frames(120);
    Place();
    Frames(120);
    EXPECT_EQ(shots, 0);
}

// Its throws turn to either side of the straight line, never past the largest turn: the
// sideways part of each launch, seen from the shooter, gives the angle it was turned by.
TEST_F(CompetitorTiming, ItsThrowsTurnToEitherSideWithinItsLargestTurn) {
    Frames(1);
    ai->Init();
    ai->_shootOffset = 5.f;
    float least = 90.f, most = -90.f;
    for (int i = 0; i < 40; ++i) {
        ai->ClearBalls();
        Place();
        ai->AutoShoot();
        ASSERT_TRUE(ai->BallIsShooting());
        eng::Vec3 v = ai->transform()->InverseTransformDirection(ai->_ballRigidbody->velocity());
        float turn = std::atan2(v.x, v.z) * eng::kRad2Deg;
        least = std::min(least, turn);
        most = std::max(most, turn);
        Frames(1);
    }
    EXPECT_GE(least, -5.01f);
    EXPECT_LE(most, 5.01f);
    EXPECT_LT(least, -1.f);
    EXPECT_GT(most, 1.f);
}

}  // namespace swish_test
