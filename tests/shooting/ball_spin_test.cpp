// The spin a thrown ball shows: its seams turn backwards in free flight and
// follow the body's own spin after the first contact, while the body moves
// exactly as it would with no such look. Real throws in the real venue.
#include "shooting/ball_spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/render_data.h"
#include "scenes/shot_lab.h"
#include "shooting/ball_core.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

// One frame of a flight: the body as the physics left it, and the ball as drawn.
struct Sample {
    eng::Vec3 position, velocity, spin;
    eng::Quat body, drawn;
    bool ownLook = false;
};

struct Flight {
    std::vector<Sample> frames;  // frame 0: the frame of the launch
    int firstContact = -1;       // the frame whose physics made the first contact
    eng::Vec3 sideways{0.f};     // the ball's sideways axis at launch (world)
    eng::Vec3 forward{0.f};      // the horizontal direction of the launch
    float launchSpin = 0.f;      // radians per second
};

Flight Fly(const ShotSpec& spec, bool withLook, int frames = 240) {
    Flight f;
    ShotLab lab(1, Looks::Drawn);  // the ball as a player sees it
    lab.Place(spec);
    BallCore* ball = lab.shooter->_currentBall.get();
    ball->GetComponent<BallSpin>()->setEnabled(withLook);
    auto* rb = ball->GetComponent<eng::Rigidbody>();
    auto* mr = ball->GetComponent<eng::MeshRenderer>();
    int frame = 0;
    eng::Connection heard =
        BallCore::EventOnCollisionEnter.Subscribe([&](BallCore* b, const eng::Collision&) {
            if (b == ball && f.firstContact < 0) f.firstContact = frame;
        });
    lab.Launch(spec.yaw);
    f.sideways = ball->transform()->right();
    eng::Vec3 v = rb->velocity();
    f.forward = glm::normalize(eng::Vec3(v.x, 0.f, v.z));
    f.launchSpin = glm::length(rb->angularVelocity());
    for (frame = 0; frame < frames; ++frame) {
        if (frame > 0) eng::Engine::Get().Frame(1.f / 60.f);
        f.frames.push_back({rb->isKinematic() ? eng::Vec3(0.f) : ball->transform()->position(),
                            rb->velocity(), rb->angularVelocity(), ball->transform()->rotation(),
                            mr->ownRotation ? mr->drawnRotation : ball->transform()->rotation(),
                            mr->ownRotation});
    }
    return f;
}

// The rotation that takes a to b, as an angle (radians) about a unit axis.
void Turn(const eng::Quat& a, const eng::Quat& b, float* angle, eng::Vec3* axis) {
    eng::Quat d = glm::normalize(b * glm::inverse(a));
    if (d.w < 0) d = -d;
    *angle = glm::angle(d);
    *axis = *angle > 1e-6f ? glm::axis(d) : eng::Vec3(0.f);
}

struct Throw {
    const char* what;
    ShotSpec spec;
};
const Throw kThrows[] = {
    {"straight, off the rim and the board", {2.9f, 0.f, -4.f}},
    {"from the side, turned, off the board first", {2.4f, -70.f, 7.75f}},
    {"long and turned", {5.f, 20.f, 2.5f}},
};

}  // namespace

TEST(BallSpin, TheSeamsTurnBackwardsInFlightWhileTheBodyMovesAsWithoutTheLook) {
    for (const Throw& t : kThrows) {
        SCOPED_TRACE(t.what);
        Flight seen = Fly(t.spec, true);
        Flight bare = Fly(t.spec, false);
        // The body: the same, step for step, bit for bit.
        ASSERT_EQ(seen.frames.size(), bare.frames.size());
        EXPECT_EQ(seen.firstContact, bare.firstContact);
        for (size_t i = 0; i < seen.frames.size(); ++i) {
            const Sample &a = seen.frames[i], &b = bare.frames[i];
            ASSERT_TRUE(a.position == b.position && a.velocity == b.velocity && a.spin == b.spin &&
                        a.body == b.body)
                << "the body differs at frame " << i;
            EXPECT_FALSE(b.ownLook);
        }
        // The launch spins the body so that its top goes forward: the look must not copy it.
        ASSERT_GT(seen.firstContact, 12) << "the throw needs some free flight";
        ASSERT_GT(seen.launchSpin, 1.f);
        // Free flight, a tenth of a second at a time: a turn about the sideways axis,
        // at the launch's rate, that takes the ball's top towards the shooter.
        for (int i = 1; i + 6 < seen.firstContact; i += 6) {
            const Sample &a = seen.frames[static_cast<size_t>(i)],
                         &b = seen.frames[static_cast<size_t>(i + 6)];
            SCOPED_TRACE("frames " + std::to_string(i) + " to " + std::to_string(i + 6));
            ASSERT_TRUE(a.ownLook && b.ownLook);
            float angle = 0;
            eng::Vec3 axis;
            Turn(a.drawn, b.drawn, &angle, &axis);
            EXPECT_GT(std::fabs(glm::dot(axis, seen.sideways)), 0.999f);
            EXPECT_NEAR(angle, seen.launchSpin * 0.1f, 0.02f);
            eng::Vec3 up(0, 1, 0);
            eng::Vec3 top = glm::normalize(b.drawn * glm::inverse(a.drawn)) * up;
            EXPECT_LT(glm::dot(top - up, seen.forward), -0.5f * angle) << "the top goes back";
            // The body itself turns the other way (its spin is the physics' own).
            eng::Vec3 bodyTop = glm::normalize(b.body * glm::inverse(a.body)) * up;
            EXPECT_GT(glm::dot(bodyTop - up, seen.forward), 0.5f * angle);
        }
    }
}

TEST(BallSpin, TheLookStartsFromTheBodyAndNeverJumpsAndFollowsTheBodyAfterAContact) {
    for (const Throw& t : kThrows) {
        SCOPED_TRACE(t.what);
        Flight f = Fly(t.spec, true);
        ASSERT_GT(f.firstContact, 0);
        // Launched from where the body lies.
        EXPECT_LT(eng::AngleBetween(f.frames[0].drawn, f.frames[0].body), 0.1f);
        // From one frame to the next the drawing turns no further than the flight's spin
        // or the body itself turns: no jump at the first contact.
        for (size_t i = 1; i < f.frames.size(); ++i) {
            const Sample &a = f.frames[i - 1], &b = f.frames[i];
            float most =
                std::max(f.launchSpin / 60.f * eng::kRad2Deg, eng::AngleBetween(a.body, b.body));
            EXPECT_LE(eng::AngleBetween(a.drawn, b.drawn), most * 1.01f + 0.01f)
                << "frame " << i << " (first contact in frame " << f.firstContact << ")";
        }
        // After the contact the drawing turns as the body does, from where it was.
        int turning = 0;
        for (size_t i = static_cast<size_t>(f.firstContact) + 1; i + 1 < f.frames.size(); ++i) {
            const Sample &a = f.frames[i], &b = f.frames[i + 1];
            if (!b.ownLook) break;
            float drawnAngle = 0, bodyAngle = 0;
            eng::Vec3 drawnAxis, bodyAxis;
            Turn(a.drawn, b.drawn, &drawnAngle, &drawnAxis);
            Turn(a.body, b.body, &bodyAngle, &bodyAxis);
            EXPECT_NEAR(drawnAngle, bodyAngle, 1e-3f) << "frame " << i;
            if (bodyAngle < 0.01f) continue;
            ++turning;
            EXPECT_GT(glm::dot(drawnAxis, bodyAxis), 0.999f) << "frame " << i;
        }
        EXPECT_GT(turning, 10) << "the ball hardly turned after its contact";
    }
}
