// The camera rig around the player's shots, driven by real swipes and real
// throws in the practice scene: the drag tilt and its limits, readiness, the
// follow flight and the shake of a swish.
#include <algorithm>
#include <cmath>

#include "scenes/game_scene.h"
#include "shooting/ball_core.h"
#include "shooting/swipe_fixture.h"
#include "support/strength.h"

using namespace swish;
using eng::Vec3;

namespace {

constexpr float kFrame = 1.f / 60.f;

class CameraTest : public PracticeScene {
protected:
    Vec3 Forward() const { return camera->transform()->rotation() * Vec3(0, 0, 1); }
    /// Degrees the view is tilted above the rest rotation (negative: below).
    float Tilt() const {
        Vec3 rest = camera->_startRotation * Vec3(0, 0, 1);
        return (std::asin(std::clamp(Forward().y, -1.f, 1.f)) -
                std::asin(std::clamp(rest.y, -1.f, 1.f))) *
               eng::kRad2Deg;
    }
    /// Degrees the view is turned to the right of the rest rotation.
    float Turn() const {
        Vec3 rest = camera->_startRotation * Vec3(0, 0, 1), f = Forward();
        return (std::atan2(f.x, f.z) - std::atan2(rest.x, rest.z)) * eng::kRad2Deg;
    }
    /// Angle between the view and the one facing the look target.
    float OffTarget() const {
        Vec3 want =
            glm::normalize(camera->_lookAtTarget->position() - camera->transform()->position());
        return std::acos(std::clamp(glm::dot(Forward(), want), -1.f, 1.f)) * eng::kRad2Deg;
    }
    /// Lets go below the screen, where no swipe throws.
    static void Cancel() {
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, -0.02f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, -0.02f));
        Frame();
    }
};

TEST_F(CameraTest, DragTiltsUpTwelveDegreesAndDownSixAtMost) {
    struct Row {
        float from, dx, dy;  // screen fractions
        float tilt, turn;    // degrees
    };
    const Row rows[] = {
        {0.3f, 0.f, 0.1f, 3.f, 0.f},   {0.1f, 0.f, 0.4f, 12.f, 0.f},  {0.05f, 0.f, 0.9f, 12.f, 0.f},
        {0.8f, 0.f, -0.1f, -3.f, 0.f}, {0.8f, 0.f, -0.2f, -6.f, 0.f}, {0.9f, 0.f, -0.8f, -6.f, 0.f},
        {0.5f, 0.2f, 0.f, 0.f, 9.f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
        ASSERT_TRUE(WaitReady());
        ASSERT_LT(OffTarget(), 0.05f);
        eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, r.from));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f + r.dx, r.from + r.dy));
        for (int i = 0; i < 150; ++i) Frame();
        EXPECT_NEAR(Tilt(), r.tilt, 0.05f);
        EXPECT_NEAR(Turn(), r.turn, 0.05f);
        // Off the screen the drag is over and the view turns back to the target.
        Cancel();
        for (int i = 0; i < 120; ++i) Frame();
        EXPECT_LT(OffTarget(), 0.05f);
    }
    EXPECT_EQ(Count("shoot"), 0);
}

TEST_F(CameraTest, FingerHeldWhileNotReadyNeitherTiltsNorThrowsOnceReady) {
    // Miss, then hold the finger down from the result on, while the fresh
    // ball rises, and move it up 40 %: the swipe's start follows the finger,
    // so nothing happens when the ball arrives.
    ASSERT_EQ(Throw(0.3f, 0.3f), "MISS");
    ASSERT_FALSE(shooter->_ballIsReady);
    eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, 0.2f));
    Frame();
    for (int i = 1; i <= 10; ++i) {
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, 0.2f + 0.04f * i));
        Frame();
    }
    ASSERT_FALSE(shooter->_ballIsReady);
    for (int i = 0; i < 60 && !shooter->_ballIsReady; ++i) Frame();
    ASSERT_TRUE(shooter->_ballIsReady);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(Tilt(), 0.f, 0.05f);
    eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, 0.6f));
    Frame();
    EXPECT_FALSE(shooter->throwPending());
    EXPECT_EQ(Count("shoot"), 1);
}

TEST_F(CameraTest, ResetDeclaresTheCameraReadyInsideTheCall) {
    practice->setEnabled(false);  // this test moves the shooter itself
    std::vector<bool> seen;
    bool readyInside = false;
    eng::Connection c = MainCameraCore::EventCameraReady.Subscribe([&](bool r) {
        seen.push_back(r);
        readyInside = camera->IsReady();
    });
    SwipeUp(0.3f, 0.3f);
    for (int i = 0; i < 90 && seen.empty(); ++i) Frame();
    ASSERT_EQ(seen, std::vector<bool>{false});  // the launch: following, not ready
    EXPECT_FALSE(camera->IsReady());
    ASSERT_EQ(Resolve(), "MISS");
    Vec3 announced(0.f);
    eng::Connection c2 = ShootTest::EventCameraPosChange.Subscribe([&](Vec3 p) { announced = p; });
    shooter->ResetPos(ShootPoint{-40.f, 6.f});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(readyInside);
    EXPECT_EQ(camera->transform()->position(), announced);
    EXPECT_LT(OffTarget(), 0.05f);
}

TEST_F(CameraTest, FollowFlightEndsAboveTheRingFacingIt) {
    practice->setEnabled(false);  // no next spot: the follow runs to its end
    ASSERT_EQ(Throw(0.3f, 0.3f), "MISS");
    // Two seconds more, and at least until the progress curve's last key.
    for (int i = 0; i < 120 || camera->_dt < camera->_curve.keys().back().time + 0.05f; ++i)
        Frame();
    eng::Transform* ring = CurrentGameScene().ring.get();
    Vec3 end = ring->parent()->TransformPoint(Vec3(0, ring->localPosition().y + 0.8f, -2.5f));
    EXPECT_LT(glm::length(camera->transform()->position() - end), 1e-3f);
    Vec3 toRing = glm::normalize(ring->position() - camera->transform()->position());
    EXPECT_GT(glm::dot(Forward(), toRing), std::cos(1.f * eng::kDeg2Rad));
}

TEST_F(CameraTest, OnlyASwishShakesTheCameraAndPausesTheFollow) {
    struct Row {
        float v;
        const char* result;
        bool shakes;
    };
    for (const Row& r : {Row{0.3f, "CLEAR", true}, Row{SwipeAdding(0.1f), "NORMAL", false},
                         Row{SwipeAdding(0.3f), "HOOP", false}}) {
        SCOPED_TRACE(r.result);
        ASSERT_TRUE(WaitReady());
        // The follow's clock and the height at the moment of the goal, before the shake starts.
        float dt0 = -1.f, y0 = 0.f;
        eng::Connection c = ShootBase::EventOnGoal.Subscribe([&](GoalType, ShootBase*) {
            dt0 = camera->_dt;
            y0 = camera->transform()->position().y;
        });
        SwipeUp(r.v);
        ASSERT_EQ(Resolve(), r.result);
        ASSERT_GE(dt0, 0.f);
        float lowest = y0;
        float dtAt025 = 0.f;
        for (int i = 1; i <= 27; ++i) {  // 0.45 s: the next spot comes at 0.5 s
            Frame();
            lowest = std::min(lowest, camera->transform()->position().y);
            if (i == 15) dtAt025 = camera->_dt;
        }
        if (r.shakes) {
            // Dips 0.15 and comes back while the follow stands still, for 0.3 s.
            EXPECT_NEAR(lowest, y0 - 0.15f, 0.01f);
            EXPECT_FLOAT_EQ(dtAt025, dt0);
            EXPECT_NEAR(camera->_dt - dt0, 0.45f - 0.3f, 2.5f * kFrame);
        } else {
            EXPECT_NEAR(dtAt025 - dt0, 0.25f, 2.5f * kFrame);
            EXPECT_NEAR(camera->_dt - dt0, 0.45f, 2.5f * kFrame);
        }
    }
}

}  // namespace
