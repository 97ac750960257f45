// The player's swipe: which swipes throw and how hard, how the ball follows
// the finger, what a second swipe or a cleared pool does to a throw on its
// way, the crowd's cheers, and how the shooter moves to its next spot.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/physics/physics.h"
#include "shooting/ball_core.h"
#include "shooting/swipe_fixture.h"
#include "support/strength.h"

using namespace swish;
using eng::Vec3;

namespace {

constexpr float kFrame = 1.f / 60.f;

class SwipeTest : public PracticeScene {
protected:
    eng::Rigidbody* BallBody() { return shooter->_currentBall->GetComponent<eng::Rigidbody>(); }
    /// The ball's velocity in the shooter's frame (z forward, towards the hoop).
    Vec3 LocalVelocity() {
        return glm::inverse(shooter->transform()->rotation()) * BallBody()->velocity();
    }
    /// Runs frames until the ball is launched; false if it is not within `seconds`.
    bool WaitLaunch(float seconds = 2.f) {
        int before = Count("shoot");
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            Frame();
            if (Count("shoot") > before) return true;
        }
        return false;
    }
    /// Distance of the ball from its spot, and the angle of its rotation, degrees.
    float OffSpot() {
        return glm::length(shooter->_currentBall->transform()->position() - shooter->_shootPoint);
    }
    float Turned() {
        eng::Quat q = shooter->_currentBall->transform()->localRotation();
        return 2.f * std::acos(std::min(1.f, std::fabs(q.w))) * eng::kRad2Deg;
    }
};

TEST_F(SwipeTest, SwipeLengthDecidesWhetherTheBallIsThrownAndHowFast) {
    struct Row {
        float v;  // swipe length, screen heights (negative: downwards)
        float forceFactor;
        bool throws;
        float extraSpeed;  // over the spot's own speed
    };
    const Row rows[] = {
        {0.15f, 1.f, false, 0.f},   {0.2f, 1.f, false, 0.f}, {-0.4f, 1.f, false, 0.f},
        {0.3f, 1.f, true, 0.f},     {0.5f, 1.f, true, 0.2f}, {0.5f, 2.5f, true, 0.5f},
        {0.25f, 1.f, true, -0.05f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "v " << r.v << " forceFactor " << r.forceFactor);
        ASSERT_TRUE(WaitReady());
        shooter->_forceFactor = r.forceFactor;
        float spotSpeed = practice->_spot.z / shooter->_flyTime;
        ASSERT_NEAR(shooter->_zVelocity, spotSpeed, 1e-5f);
        Swipe(At(0.5f, 0.45f), At(0.5f, 0.45f + r.v));
        double released = eng::Time::unscaledTime;
        EXPECT_EQ(shooter->throwPending(), r.throws);
        if (!r.throws) {
            EXPECT_FALSE(WaitLaunch(1.5f));
            // Not thrown: the ball eases back to its spot and its rest rotation, still ready.
            EXPECT_TRUE(shooter->_ballIsReady);
            EXPECT_LT(OffSpot(), 1e-3f);
            EXPECT_LT(Turned(), 0.5f);
            EXPECT_FLOAT_EQ(shooter->_zVelocity, spotSpeed);
            continue;
        }
        ASSERT_TRUE(WaitLaunch());
        EXPECT_NEAR(notes.back().at - released, ShootTest::kReleaseSeconds, 1.5 * kFrame);
        EXPECT_FALSE(shooter->_ballIsReady);
        EXPECT_NEAR(LocalVelocity().z, spotSpeed + r.extraSpeed, 1e-3f);
        EXPECT_NE(Resolve(), "");
        shooter->_forceFactor = 1.f;
    }
}

// A slow frame (or a quick flick) delivers the whole swipe at once: the press, the drag and the
// release queued before one frame. It throws, from where the finger came down: half the screen
// in two frames is a fast swipe, stronger than the same length over five.
TEST_F(SwipeTest, ASwipeThatArrivesWithinOneFrameThrowsAsItsLengthSays) {
    ASSERT_TRUE(WaitReady());
    float spotSpeed = practice->_spot.z / shooter->_flyTime;
    eng::Vec2 from = At(0.5f, 0.45f), to = At(0.5f, 0.95f);
    eng::Input::Queue(eng::Input::Kind::Down, from);
    for (int i = 1; i <= 4; ++i)
        eng::Input::Queue(eng::Input::Kind::Move, from + (to - from) * (static_cast<float>(i) / 4));
    eng::Input::Queue(eng::Input::Kind::Up, to);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(shooter->throwPending());
    ASSERT_TRUE(WaitLaunch());
    EXPECT_GT(LocalVelocity().z, spotSpeed + 0.2f + 0.1f);
}

TEST_F(SwipeTest, DragLiftIsBoundedWhileThePitchFollowsTheFinger) {
    struct Row {
        float from, v;  // screen heights
        float lift;
        bool aimed;  // the aiming ray through the finger hits the court
    };
    // The lift stops at a fifth of the screen (0.1 units with the default constant);
    // the pitch does not. Above the court the ray finds nothing and the ball
    // keeps its rotation, but still lifts.
    const Row rows[] = {{0.25f, 0.1f, 0.05f, true},
                        {0.05f, 0.5f, 0.1f, true},
                        {0.75f, -0.1f, -0.05f, true},
                        {0.75f, -0.4f, -0.1f, true},
                        {0.5f, 0.45f, 0.1f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " + " << r.v);
        ASSERT_TRUE(WaitReady());
        eng::Vec2 from = At(0.5f, r.from), to = At(0.5f, r.from + r.v);
        eng::Input::Queue(eng::Input::Kind::Down, from);
        Frame();
        eng::Input::Queue(eng::Input::Kind::Move, to);
        for (int i = 0; i < 120; ++i) Frame();
        Vec3 ball = shooter->_currentBall->transform()->position();
        EXPECT_NEAR(ball.y - shooter->_shootPoint.y, r.lift, 1e-3f);
        float pitch =
            eng::WrapAngle(eng::EulerAngles(shooter->_currentBall->transform()->localRotation()).x);
        EXPECT_NEAR(pitch, r.aimed ? -r.v * shooter->_rotateVerticalDeg : 0.f, 0.1f);
        // A release below the screen never throws, however long the swipe was.
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, -0.02f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, -0.02f));
        Frame();
        EXPECT_FALSE(shooter->throwPending());
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_LT(OffSpot(), 1e-3f);
        EXPECT_LT(Turned(), 0.5f);
    }
    EXPECT_EQ(Count("shoot"), 0);
}

TEST_F(SwipeTest, ASwipeRightAfterATapAimsAsIfThereHadBeenNoTap) {
    // The yaw a bent swipe gives the ball, a few frames into the wind-up.
    auto yawAfterSwipe = [&](bool tapFirst) {
        EXPECT_TRUE(WaitReady());
        if (tapFirst) Swipe(At(0.5f, 0.2f), At(0.5f, 0.21f), 1);  // too short: eases the ball back
        SwipeUp(0.3f, 0.25f);
        for (int i = 0; i < 20; ++i) Frame();
        float yaw =
            eng::WrapAngle(eng::EulerAngles(shooter->_currentBall->transform()->localRotation()).y);
        Resolve();
        return yaw;
    };
    float plain = yawAfterSwipe(false);
    float afterTap = yawAfterSwipe(true);
    EXPECT_GT(std::fabs(plain), 2.f);  // the bend really turns the ball
    EXPECT_NEAR(afterTap, plain, 0.5f);
}

TEST_F(SwipeTest, DragLeavingTheScreenRestartsTheSwipeWhereTheFingerWas) {
    // The finger goes up 35 % of the screen, then (or not) out past the left
    // edge and back, and is released 5 % higher: only the restart from the
    // edge makes the swipe too short to throw.
    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave);
        ASSERT_TRUE(WaitReady());
        eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, 0.2f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, 0.55f));
        Frame();
        if (leave) {
            eng::Vec2 out(-4.f, At(0.5f, 0.55f).y);
            eng::Input::Queue(eng::Input::Kind::Move, out);
            Frame();
            EXPECT_EQ(shooter->_beginPos, Vec3(out, 0.f));
            EXPECT_EQ(camera->_touchBeginPos, Vec3(out, 0.f));
            for (int i = 0; i < 40; ++i) Frame();  // held outside: the ball eases back
            EXPECT_LT(OffSpot(), 1e-3f);
        }
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, 0.6f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, 0.6f));
        Frame();
        EXPECT_EQ(shooter->throwPending(), !leave);
        if (!leave) {
            EXPECT_NE(Resolve(), "");
        }
    }
    EXPECT_EQ(Count("shoot"), 1);
}

TEST_F(SwipeTest, SecondSwipeDuringTheWindUpDoesNotThrowAgain) {
    float spotSpeed = shooter->_zVelocity;
    SwipeUp(0.3f);
    ASSERT_TRUE(shooter->throwPending());
    Vec3 held = shooter->_currentBall->transform()->position();
    for (int i = 0; i < 15; ++i) Frame();
    // Still "ready" until the launch, so this swipe is seen, and must change nothing.
    ASSERT_TRUE(shooter->_ballIsReady);
    SwipeUp(0.5f);
    EXPECT_EQ(shooter->_currentBall->transform()->position(), held);
    EXPECT_FLOAT_EQ(shooter->_zVelocity, spotSpeed);
    ASSERT_TRUE(WaitLaunch());
    EXPECT_NEAR(LocalVelocity().z, spotSpeed, 1e-3f);
    EXPECT_EQ(Resolve(), "CLEAR");
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(Count("shoot"), 1);
    EXPECT_EQ(practice->shots, 1);
}

TEST_F(SwipeTest, ClearBallsLetsTheNextBallRiseAndOnlyThenBeThrown) {
    // A restart (or relive) clears the pool while the ball rests at the spot,
    // during the wind-up or during the flight; that shot ends unscored, and
    // the fresh ball can be thrown once it has risen, not before.
    struct Row {
        const char* when;
        float afterRelease;  // seconds; negative: no swipe at all
        bool launched;
    };
    for (const Row& r :
         {Row{"resting", -1.f, false}, Row{"wind-up", 0.5f, false}, Row{"flight", 1.6f, true}}) {
        SCOPED_TRACE(r.when);
        ASSERT_TRUE(WaitReady());
        int shots = Count("shoot");
        size_t results = notes.size();
        if (r.afterRelease >= 0.f) {
            SwipeUp(0.3f);
            for (int i = 0; i < static_cast<int>(r.afterRelease * 60.f); ++i) Frame();
        }
        EXPECT_EQ(Count("shoot") - shots, r.launched ? 1 : 0);
        eng::Handle<BallCore> old = shooter->_currentBall;
        shooter->ClearBalls();
        EXPECT_FALSE(shooter->_ballIsReady);
        shooter->ResetPos(practice->_spot);
        // A swipe while the fresh ball is still on its way up throws nothing.
        SwipeUp(0.3f);
        EXPECT_FALSE(shooter->throwPending());
        ASSERT_TRUE(WaitReady(120));
        EXPECT_FALSE(old);
        EXPECT_LT(OffSpot(), 1e-4f);
        for (int i = 0; i < 90; ++i) Frame();
        // Neither a goal nor a miss was raised for the cleared shot, and no launch came late.
        for (size_t k = results; k < notes.size(); ++k) EXPECT_EQ(notes[k].what, "shoot");
        EXPECT_EQ(Count("shoot") - shots, r.launched ? 1 : 0);
        EXPECT_EQ(Throw(0.3f), "CLEAR");
    }
}

TEST_F(SwipeTest, CheersFollowTheRunOfGoals) {
    struct Row {
        float v, dx;
        const char* result;
        const char* cheer;  // "" for none
    };
    // A swipe up the middle at the practice spot is a swish; one bent far
    // aside turns the ball away from the hoop; a longer one hits the back rim.
    const Row rows[] = {
        {0.3f, 0.f, "CLEAR", "cheers1"}, {0.3f, 0.3f, "MISS", ""},
        {0.3f, 0.f, "CLEAR", "cheers1"}, {SwipeAdding(0.1f), 0.f, "NORMAL", "cheers2"},
        {0.3f, 0.f, "CLEAR", "cheers3"}, {SwipeAdding(0.3f), 0.f, "HOOP", "cheers3"},
    };
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "v " << r.v << " dx " << r.dx);
        ASSERT_EQ(Throw(r.v, r.dx), r.result);
        if (*r.cheer) expected.push_back(r.cheer);
        EXPECT_EQ(Played("cheers"), expected);
    }
    EXPECT_EQ(shooter->comb, 4);
}

TEST_F(SwipeTest, RepositioningWaitsHalfARealSecondAfterAGoalAndNoneAfterAMiss) {
    struct Row {
        float dx, timeScale;
        const char* result;
        double delay;  // unscaled seconds from the result to the camera's next place
    };
    const Row rows[] = {
        {0.f, 1.f, "CLEAR", 0.5}, {0.f, 0.5f, "CLEAR", 0.5}, {0.3f, 1.f, "MISS", 0.0}};
    std::vector<double> moves;
    eng::Connection c = ShootTest::EventCameraPosChange.Subscribe(
        [&](Vec3) { moves.push_back(eng::Time::unscaledTime); });
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.result << " at time scale " << r.timeScale);
        ASSERT_TRUE(WaitReady());
        eng::Time::timeScale = r.timeScale;
        moves.clear();
        SwipeUp(0.3f, r.dx);
        ASSERT_EQ(Resolve(12.f), r.result);
        double at = notes.back().at;
        for (int i = 0; i < 60 && moves.empty(); ++i) Frame();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_NEAR(moves[0] - at, r.delay, 1.5 * kFrame);
        eng::Time::timeScale = 1.f;
    }
}

TEST_F(SwipeTest, ResetDuringAnUnresolvedShotMovesShooterAndCameraButTheBallWaits) {
    practice->setEnabled(false);  // this test gives the positions itself
    SwipeUp(0.3f, 0.3f);          // a miss with a long way to the floor
    ASSERT_TRUE(WaitLaunch());
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(shooter->BallIsShooting());
    BallCore* flying = shooter->_currentBall.get();
    Vec3 before = flying->transform()->position();
    Vec3 velocity = BallBody()->velocity();

    shooter->ResetPos(ShootPoint{30.f, 3.f});
    EXPECT_NEAR(eng::WrapAngle(shooter->transform()->localEulerAngles().y), 30.f, 1e-3f);
    Vec3 rest = shooter->transform()->TransformPoint(Vec3(0, 0, -3.f) + shooter->_cameraDeltaPos);
    EXPECT_LT(glm::length(camera->transform()->position() - rest), 1e-4f);
    EXPECT_TRUE(camera->IsReady());
    // The flying ball is neither moved nor stopped: turning its parent does not drag it.
    Frame();
    EXPECT_LT(glm::length(flying->transform()->position() - (before + velocity * kFrame)), 0.05f);

    std::string result;
    for (int i = 0; i < 360 && result.empty(); ++i) {
        Frame();
        if (notes.back().what != "shoot")
            result = notes.back().what;
        else
            EXPECT_FALSE(shooter->_ballIsReady);
    }
    ASSERT_EQ(result, "MISS");
    // Only now does the fresh ball rise, to the new spot.
    EXPECT_NE(shooter->_currentBall.get(), flying);
    ASSERT_TRUE(WaitReady(45));
    EXPECT_LT(OffSpot(), 1e-4f);
    Vec3 spot = shooter->transform()->InverseTransformPoint(shooter->_shootPoint);
    EXPECT_NEAR(spot.z, -3.f, 1e-4f);
}

TEST_F(SwipeTest, RandomSpotsStayBetweenTwoAndSixPointEightUnits) {
    practice->setEnabled(false);
    struct Row {
        float minZ, maxZ;
    };
    for (const Row& r : {Row{0.f, 12.f}, Row{3.f, 4.f}, Row{7.f, 9.f}, Row{-1.f, 1.f}}) {
        SCOPED_TRACE(testing::Message() << r.minZ << ".." << r.maxZ);
        shooter->_distanceMinZ = r.minZ;
        shooter->_distanceMaxZ = r.maxZ;
        std::set<int> angles;
        float lo = 100.f, hi = -100.f;
        for (int i = 0; i < 250; ++i) {
            shooter->ResetPos();
            Vec3 spot = shooter->transform()->InverseTransformPoint(shooter->_shootPoint);
            float z = -spot.z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
            float yaw = eng::WrapAngle(shooter->transform()->localEulerAngles().y);
            int a = static_cast<int>(std::lround(yaw));
            EXPECT_NEAR(yaw, static_cast<float>(a), 1e-3f);
            angles.insert(a);
        }
        // (Tolerances only for the round trip through the shooter's frame.)
        EXPECT_GE(lo, 2.f - 1e-4f);
        EXPECT_LE(hi, 6.8f + 1e-4f);
        EXPECT_GE(lo, std::min(std::max(r.minZ, 2.f), 6.8f) - 1e-4f);
        EXPECT_LE(hi, std::max(std::min(r.maxZ, 6.8f), 2.f) + 1e-4f);
        EXPECT_GE(*angles.begin(), -70);
        EXPECT_LE(*angles.rbegin(), 69);
        EXPECT_GT(angles.size(), 80u);
    }
}

}  // namespace
