// The free-aim shooter in its own scene: which swipes throw, the throw's
// direction and held forward speed, the new spot after the floor, and the
// engine-wide settings it holds only while its scene runs.
#include "shooting/shoot_core.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "scenes/free_aim_scene.h"
#include "support/engine_fixture.h"
#include "support/pointer.h"

using namespace swish;
using eng::Vec2;
using eng::Vec3;

namespace {

class ShootCoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        RegisterFreeAimScene();
        eng::SceneManager::Register("Elsewhere", [] {});
    }
    ShootCore* Load() {
        eng::SceneManager::LoadScene("FreeAim");
        Frames(2);
        return ShootCore::share.get();
    }
    eng::Rigidbody* Ball() { return ShootCore::share->_ball.get(); }
    /// Where the waiting ball is on the screen.
    Vec2 BallOnScreen() {
        Vec3 p = eng::Camera::main->WorldToScreenPoint(Ball()->transform()->position(),
                                                       static_cast<float>(eng::Screen::width),
                                                       static_cast<float>(eng::Screen::height));
        return {p.x, p.y};
    }
    static void Press(Vec2 at) {
        eng::Input::Queue(eng::Input::Kind::Down, at);
        test_pointer::Frame();
    }
    static void MoveTo(Vec2 at) {
        eng::Input::Queue(eng::Input::Kind::Move, at);
        test_pointer::Frame();
    }
    static void Release(Vec2 at) {
        eng::Input::Queue(eng::Input::Kind::Up, at);
        test_pointer::Frame();
    }
    /// The ball's velocity in the frame of its pivot (z towards the hoop).
    Vec3 LocalVelocity() {
        return Ball()->transform()->parent()->InverseTransformDirection(Ball()->velocity());
    }
};

TEST_F(ShootCoreTest, OnlyALongEnoughUpwardSwipeThrows) {
    ShootCore* core = Load();
    ASSERT_TRUE(core);
    EXPECT_FLOAT_EQ(core->minDistance, 100.f);
    // A taller screen is measured again after the frame in which it changed.
    eng::Screen::width = 1080;
    eng::Screen::height = 1920;
    Frames(1);
    EXPECT_FLOAT_EQ(core->minDistance, 200.f);

    struct Case {
        Vec2 move;
        bool throws;
    };
    const Case cases[] = {
        {{0, 190}, false},     // short of 200 pixels
        {{300, -300}, false},  // downwards
        {{400, 0}, false},     // sideways
        {{0, 210}, true},
    };
    for (const Case& c : cases) {
        Vec2 from = BallOnScreen();
        test_pointer::Swipe(from, from + c.move);
        EXPECT_EQ(core->_isShoot, c.throws) << c.move.x << "," << c.move.y;
        EXPECT_EQ(Ball()->isKinematic(), !c.throws) << c.move.x << "," << c.move.y;
    }
}

TEST_F(ShootCoreTest, ASwipeEndingOnTheBallWaitsForTheFingerToLeaveIt) {
    ShootCore* core = Load();
    Vec2 ball = BallOnScreen();
    ASSERT_GT(ball.y, 1.2f * core->minDistance)
        << "the ball sits too low on the screen for this swipe";
    Press(ball - Vec2(0, 1.2f * core->minDistance));
    MoveTo(ball);
    EXPECT_FALSE(core->_isShoot) << "the finger is on the ball";
    MoveTo(ball + Vec2(0, 3 * core->minDistance));
    EXPECT_TRUE(core->_isShoot);
    Release(ball + Vec2(0, 3 * core->minDistance));
}

TEST_F(ShootCoreTest, AThrowGoesTowardsTheFingerHoldsItsForwardSpeedAndTheFloorGivesANewSpot) {
    ShootCore* core = Load();
    float oldX = core->BallPositionX(), oldZ = core->BallPositionZ();
    Vec2 ball = BallOnScreen();
    test_pointer::Swipe(ball, ball + Vec2(120, 260));
    ASSERT_TRUE(core->_isShoot);
    EXPECT_GT(LocalVelocity().x, 0.f) << "the finger ended right of the ball";
    Frames(10);
    EXPECT_NEAR(LocalVelocity().z, core->_zVelocity, 1e-3f);
    EXPECT_GT(LocalVelocity().y, 0.f) << "still rising";

    // The ball flies, lands through the real physics and waits at a new spot.
    int frames = 0;
    while (core->_isShoot && frames++ < 600) Frames(1);
    ASSERT_FALSE(core->_isShoot) << "the ball never touched the floor";
    EXPECT_TRUE(Ball()->isKinematic());
    EXPECT_TRUE(core->BallPositionX() != oldX || core->BallPositionZ() != oldZ);
    EXPECT_LE(core->BallPositionZ(), -core->_distanceMinZ);
    EXPECT_GE(core->BallPositionZ(), -core->_distanceMaxZ);
    Vec3 at = Ball()->transform()->localPosition();
    EXPECT_FLOAT_EQ(at.z, core->BallPositionZ());
    EXPECT_FLOAT_EQ(at.x, 0.f);
    // And throws again from there.
    Frames(30);
    ball = BallOnScreen();
    test_pointer::Swipe(ball, ball + Vec2(0, 260));
    EXPECT_TRUE(core->_isShoot);
}

TEST_F(ShootCoreTest, ABallThatLeavesTheCourtGetsANewSpot) {
    ShootCore* core = Load();
    Vec2 ball = BallOnScreen();
    test_pointer::Swipe(ball, ball + Vec2(0, 260));
    ASSERT_TRUE(core->_isShoot);
    // As if it had cleared a wall: nothing below but the void.
    Ball()->transform()->setPosition(Vec3(30.f, -2.f, 0.f));
    Ball()->setVelocity(Vec3(0.f, -5.f, 0.f));
    int frames = 0;
    while (core->_isShoot && frames++ < 120) Frames(1);
    EXPECT_FALSE(core->_isShoot);
    EXPECT_TRUE(Ball()->isKinematic());
}

TEST_F(ShootCoreTest, TheEngineSettingsHoldOnlyWhileItsSceneRuns) {
    eng::Time::fixedDeltaTime = 1.f / 120.f;
    eng::Time::maximumDeltaTime = 1.f / 3.f;
    Load();
    EXPECT_FLOAT_EQ(eng::Time::maximumDeltaTime, 0.2f);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime, 0.008f);
    eng::SceneManager::LoadScene("Elsewhere");
    Frames(1);
    EXPECT_FLOAT_EQ(eng::Time::maximumDeltaTime, 1.f / 3.f);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime, 1.f / 120.f);
    EXPECT_FALSE(ShootCore::share);
}

}  // namespace
