// The free-aim shooter in its own scene: which swipes throw, the throw's
// direction and held forward speed, the new spot after the floor, the engine-wide
// settings it holds only while its scene runs, and the scene's count of made and
// missed throws and its camera on them.
#include "shooting/shoot_core.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "platform/ui/widgets.h"
#include "scenes/free_aim_scene.h"
#include "scenes/game_scene.h"
#include "scenes/venue.h"
#include "shooting/ball_spin.h"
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

// The body spins about the world's x axis whichever way it is thrown; the ball the
// player sees turns backwards about the throw's sideways axis (its top towards the
// thrower) until it first touches something, then as the body does.
TEST_F(ShootCoreTest, AThrownBallIsSeenWithBackSpin) {
    ShootCore* core = Load();
    auto* mr = Ball()->GetComponent<eng::MeshRenderer>();
    auto* look = Ball()->GetComponent<BallSpin>();
    ASSERT_TRUE(mr && look);
    for (Vec2 end : {Vec2(0, 260), Vec2(160, 260)}) {
        while (core->_isShoot) Frames(1);
        Frames(30);
        Vec2 ball = BallOnScreen();
        test_pointer::Swipe(ball, ball + end);
        ASSERT_TRUE(core->_isShoot);
        ASSERT_EQ(look->phase(), BallSpin::Phase::Flying);
        eng::Quat before = mr->drawnRotation;
        Vec3 v = Ball()->velocity();
        Frames(6);
        ASSERT_EQ(look->phase(), BallSpin::Phase::Flying) << "touched something in 0.1 s";
        // Where the top of the drawn ball went, against the throw's horizontal direction.
        Vec3 top = mr->drawnRotation * glm::inverse(before) * Vec3(0.f, 1.f, 0.f);
        Vec3 forward = glm::normalize(Vec3(v.x, 0.f, v.z));
        Vec3 sideways = glm::normalize(glm::cross(forward, Vec3(0.f, 1.f, 0.f)));
        EXPECT_LT(glm::dot(top, forward), -0.1f) << "the top turns back towards the thrower";
        EXPECT_NEAR(glm::dot(top, sideways), 0.f, 1e-3f) << "about the sideways axis only";
        EXPECT_TRUE(mr->ownRotation);
    }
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

// Real throws through the swipe path, at two screen sizes: one aimed straight along the
// line to the hoop (a goal) and one far to its side (a miss, off the floor), from several
// random spots. The HUD counts each by its outcome, and frame by frame the ball and the
// ring stay in the picture and the hoop below the HUD, from the release until the floor.
TEST_F(ShootCoreTest, ThrowsAreCountedByTheirOutcomeWhileBallAndHoopStayInThePicture) {
    struct Size {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}};
    for (const Size& size : sizes) {
        eng::Screen::width = size.w;
        eng::Screen::height = size.h;
        ShootCore* core = Load();
        ASSERT_TRUE(core);
        const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
        eng::Transform* ring = CurrentGameScene().ring.get();
        const VenueConfig& vc = VenueSettings();
        const Vec3 boardTop(0.f, vc.boardBottom + vc.boardHeight, vc.boardFace);
        auto* hud = eng::GameObject::Find("FreeAimHUD")->GetComponent<eng::RectTransform>();
        const float hudBottom = hud->CanvasRect().y / eng::Canvas::Size().y;  // of the height
        auto shown = [](const char* name) -> std::string {
            eng::GameObject* go = eng::GameObject::Find(name);
            eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
            return t ? t->text : "(no such figure)";
        };
        auto inside = [&](Vec3 world) {
            Vec3 p = eng::Camera::main->WorldToScreenPoint(world, w, h);
            return p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
        };
        auto belowHud = [&](Vec3 world) {
            return eng::Camera::main->WorldToScreenPoint(world, w, h).y / h < hudBottom;
        };
        int made = 0, missed = 0;
        for (int k = 0; k < 6; ++k) {
            bool straight = k % 2 == 0;
            std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) +
                                (straight ? " straight" : " aside") + " throw " + std::to_string(k);
            Frames(120);  // the camera's glide to the spot
            eng::Transform* ballT = Ball()->transform();
            EXPECT_TRUE(inside(ballT->position())) << where << ": the waiting ball is not seen";
            EXPECT_TRUE(belowHud(ring->position()) && belowHud(boardTop))
                << where << ": the waiting view has the hoop under the HUD";
            // Straight up the screen, or up and to the right.
            Vec2 from = BallOnScreen();
            test_pointer::Swipe(
                from, from + (straight ? Vec2(0.f, 0.3f * h) : Vec2(0.3f * w, 0.15f * h)));
            ASSERT_TRUE(core->_isShoot) << where;
            int frames = 0;
            bool ballOut = false, ringOut = false, underHud = false;
            while (core->_isShoot && frames++ < 900) {
                Frames(1);
                if (!core->_isShoot) break;  // the floor: a new spot
                ballOut = ballOut || !inside(ballT->position());
                ringOut = ringOut || !inside(ring->position());
                underHud = underHud || !belowHud(ring->position()) || !belowHud(boardTop);
            }
            ASSERT_FALSE(core->_isShoot) << where << ": the ball never came down";
            EXPECT_FALSE(ballOut) << where << ": the ball left the picture";
            EXPECT_FALSE(ringOut) << where << ": the ring left the picture";
            EXPECT_FALSE(underHud) << where << ": the hoop went under the HUD";
            (straight ? made : missed)++;
            EXPECT_EQ(shown("FreeAimMade"), std::to_string(made)) << where;
            EXPECT_EQ(shown("FreeAimMissed"), std::to_string(missed)) << where;
        }
    }
}

}  // namespace
