// The camera keeps the hoop in the picture through every throw: from every
// shooting spot the game uses, in each of the five venues, a real swipe at the
// ring is thrown and the ring's and the ball's projections are checked frame by
// frame, from the launch until the shot is resolved.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/scene/render_data.h"
#include "platform/services/assets.h"
#include "scenes/game_scene.h"
#include "scenes/practice.h"
#include "scenes/registry.h"
#include "shooting/ball_core.h"
#include "shooting/main_camera_core.h"
#include "shooting/player_shooter.h"
#include "support/engine_fixture.h"
#include "support/pointer.h"
#include "support/strength.h"

using namespace swish;
using namespace test_pointer;
using eng::Vec3;

namespace {

struct Spot {
    ShootPoint point;
    PositionDirection dir;
    std::string from;  // which game uses it
};

ShootPoint ReadSpot(const nlohmann::json& j) {
    return ShootPoint{j.at("angle").get<float>(), j.at("z").get<float>()};
}

/// Every spot the games throw from: the fixed ones from the scene files, and
/// the corners and middle of the range the random spots are drawn from.
std::vector<Spot> AllSpots() {
    std::vector<Spot> out;
    std::string err;
    nlohmann::json single = eng::Assets::Load("single_modes.json", &err);
    out.push_back({ReadSpot(single.at("fixPoint")), PositionDirection::CENTER, "free throw"});
    for (auto& p : single.at("threePoints"))
        out.push_back({ReadSpot(p), PositionDirection::CENTER, "three point"});
    nlohmann::json versus = eng::Assets::Load("versus.json", &err);
    for (auto& p : versus.at("shootPoints"))
        out.push_back({ReadSpot(p), PositionDirection::RIGHT, "versus"});
    nlohmann::json tutorial = eng::Assets::Load("tutorial.json", &err);
    out.push_back({ReadSpot(tutorial.at("_fixPoint")), PositionDirection::CENTER, "tutorial"});
    out.push_back({ShootPoint{CameraSettings().practiceAngle, CameraSettings().practiceZ},
                   PositionDirection::CENTER, "practice"});
    // The random spots: angles -70..69 and distances 2..6.8 (ShootTest::ResetPos).
    for (float a : {-70.f, -35.f, 0.f, 35.f, 69.f})
        for (float z : {2.f, 4.4f, 6.8f})
            out.push_back({ShootPoint{a, z}, PositionDirection::CENTER, "random"});
    return out;
}

/// What one throw looked like through the camera.
struct Framing {
    std::string result;
    float worstRing =
        0.f;  // largest distance of the ring's centre from the frame's centre, in half-frames
    bool ballOff = false;     // the ball left the picture before it reached the ring
    bool restInside = false;  // the resting camera stood inside the drawn hall
    int frames = 0;
};

class HoopFraming : public EngineTest, public testing::WithParamInterface<int> {
protected:
    void Load(int venue) {
        eng::AudioBackend::Install(std::make_unique<eng::SilentAudio>());
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        RegisterGame();
        ASSERT_TRUE(eng::SceneManager::LoadScene("S" + std::to_string(venue)));
        eng::Engine::Get().Frame(0.f);
        Frame();
        shooter = ShootTest::instance.get();
        ASSERT_TRUE(shooter);
        // The test places the shooter itself, spot after spot.
        GameController::share->setEnabled(false);
        conns.push_back(ShootBase::EventOnGoal.Subscribe([this](GoalType t, ShootBase*) {
            result = t == GoalType::CLEAR ? "CLEAR" : t == GoalType::NORMAL ? "NORMAL" : "HOOP";
        }));
        conns.push_back(ShootBase::EventOnFail.Subscribe([this](ShootBase*) { result = "MISS"; }));
    }
    void TearDown() override {
        conns.clear();
        EngineTest::TearDown();
        eng::AudioBackend::Install(nullptr);
    }

    bool WaitReady() {
        for (int i = 0; i < 400; ++i) {
            if (shooter->_ballIsReady && shooter->_cameraIsReady && !shooter->BallIsShooting())
                return true;
            Frame();
        }
        return false;
    }

    /// Screen position of a world point as fractions of the screen (z < 0: behind the camera).
    static Vec3 Project(Vec3 world) {
        float w = static_cast<float>(eng::Screen::width),
              h = static_cast<float>(eng::Screen::height);
        Vec3 p = eng::Camera::main->WorldToScreenPoint(world, w, h);
        return {p.x / w, p.y / h, p.z};
    }

    /// Throws from `spot` with a swipe of `v` screen heights up through the
    /// ring's point on the screen, and watches the flight from the launch
    /// until the camera has moved on to the next spot, as a match moves it.
    Framing ThrowFrom(const Spot& spot, float v) {
        Framing f;
        shooter->ResetPos(spot.point, spot.dir);
        if (!WaitReady()) return f;
        // At rest the camera stands inside the hall as it is drawn, so the view is of the venue.
        const VenueConfig& vc = VenueSettings();
        Vec3 cam = eng::Camera::main->transform()->position();
        f.restInside = cam.x > vc.floorMin.x - kSideWallsDrawnOut + 0.1f &&
                       cam.x < vc.floorMax.x + kSideWallsDrawnOut - 0.1f && cam.z > vc.floorMin.y &&
                       cam.z < vc.floorMax.y;
        eng::Transform* ring = CurrentGameScene().ring.get();
        Vec3 r = Project(ring->position());
        Swipe(At(r.x, 0.12f), At(r.x, 0.12f + v), 12);
        eng::Transform* ball = shooter->_currentBall->transform();
        for (int i = 0; i < 120 && shooter->_ballIsReady; ++i) Frame();  // the wind-up
        result.clear();
        bool reached = false, movedOn = false;
        float lastY = ball->position().y;
        while (!movedOn && f.frames < 900) {
            Frame();
            ++f.frames;
            if (!result.empty() && f.result.empty()) {
                f.result = result;
                shooter->ResetPos(spot.point,
                                  spot.dir);  // as the match does, inside or right after the result
            }
            if (!f.result.empty() && shooter->_cameraIsReady) movedOn = true;
            if (movedOn) break;
            Vec3 rp = Project(ring->position());
            float off =
                rp.z <= 0 ? 99.f : std::max(std::abs(rp.x - 0.5f), std::abs(rp.y - 0.5f)) * 2.f;
            f.worstRing = std::max(f.worstRing, off);
            // The ball has reached the ring once it falls at or below the ring's height.
            Vec3 bw = ball->position();
            if (bw.y < lastY && bw.y <= ring->position().y) reached = true;
            lastY = bw.y;
            Vec3 bp = Project(bw);
            if (!reached && (bp.z <= 0 || bp.x < 0 || bp.x > 1 || bp.y < 0 || bp.y > 1))
                f.ballOff = true;
        }
        return f;
    }

    ShootTest* shooter = nullptr;
    std::string result;
    std::vector<eng::Connection> conns;
};

// Three swipes from each spot: one at the planned speed (a swish), a short
// one and a long one, so that rim-outs, board shots and air balls are watched too.
TEST_P(HoopFraming, RingStaysInTheMiddleOfThePictureFromEverySpot) {
    Load(GetParam());
    for (const Spot& s : AllSpots()) {
        for (float v : {0.3f, SwipeAdding(-0.08f), SwipeAdding(0.2f)}) {
            Framing f = ThrowFrom(s, v);
            std::ostringstream where;
            where << s.from << " spot " << s.point.angle << " deg, " << s.point.z << " m, swipe "
                  << v << ": " << f.result << ", ring at most " << f.worstRing
                  << " half-frames off centre";
            ASSERT_FALSE(f.result.empty()) << where.str() << ": no result";
            EXPECT_LE(f.worstRing, 0.8f) << where.str();
            EXPECT_FALSE(f.ballOff)
                << where.str() << ": the ball left the picture on its way to the ring";
            EXPECT_TRUE(f.restInside)
                << where.str() << ": the resting camera stands outside the drawn hall";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Venues, HoopFraming, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& i) {
                             return "S" + std::to_string(i.param);
                         });

}  // namespace
