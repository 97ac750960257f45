// Particle simulation: emission, lifetimes, motion, determinism (no display needed).
#include "platform/scene/particles.h"

#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

class ParticlesTest : public EngineTest {
protected:
    // Both ends of the lifetime range are equal, so each particle lives exactly one second and
    // counts can be predicted; tests that need another span set it again.
    ParticleSystem* Make(const std::string& name = "Fx") {
        auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
        ps->startLifetimeMin = ps->startLifetimeMax = 1.f;
        return ps;
    }
};

TEST_F(ParticlesTest, BurstsFireAtTheirTimeAndContinuousEmissionKeepsItsRate) {
    auto* burst = Make("Burst");
    burst->bursts = {{0.f, 12}, {0.45f, 5}};
    auto* flame = Make("Flame");
    flame->rateOverTime = 30;
    flame->duration = 2;
    // Ten seconds outlasts the test, so no flame particle dies and the count equals the total
    // emitted: 30 a second for 0.5 s is 15, for the full 2 s it is 60.
    flame->startLifetimeMin = flame->startLifetimeMax = 10;
    Frames(1);
    burst->Play();
    flame->Play();
    Frames(1);
    EXPECT_EQ(burst->particleCount(), 12);
    Frames(29);  // 0.5 s after Play
    // Both bursts have fired, at 0 and 0.45 s, and nothing is a second old yet: 12 + 5 = 17.
    EXPECT_EQ(burst->particleCount(), 17);
    EXPECT_NEAR(flame->particleCount(), 15, 1);
    Frames(95);  // past the 2 s cycle: continuous emission stopped at 60
    EXPECT_NEAR(flame->particleCount(), 60, 1);
    EXPECT_FALSE(flame->isPlaying());
    EXPECT_EQ(burst->particleCount(), 0) << "one-second particles are gone after 2 s";
    EXPECT_FALSE(burst->IsAlive());
}

TEST_F(ParticlesTest, LoopingRepeatsBurstsAndStopLetsParticlesFinish) {
    auto* ps = Make();
    ps->loop = true;
    ps->duration = 0.5f;
    ps->bursts = {{0.f, 4}};
    // Shorter than the 0.5 s cycle, so one burst is gone before the next fires and deaths never
    // hide births in the count below.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.3f;
    ps->Play();
    int seen = 0;
    for (int i = 0; i < 50; ++i) {  // 0.83 s: cycles start at 0 and 0.5
        int before = ps->particleCount();
        Frames(1);
        // Only rises are added up, so particles dying do not lower the total: two cycles of 4 give
        // 8.
        if (ps->particleCount() > before) seen += ps->particleCount() - before;
    }
    EXPECT_EQ(seen, 8);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // 30 frames are 0.5 s, longer than the 0.3 s a particle lives, so even the youngest has ended.
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3) << "Emit works while stopped";
    // With true, the live particles are removed at once instead of being left to finish.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, MotionFollowsSpeedGravityAndFadesOverLife) {
    auto* ps = Make();
    ps->shape = ParticleSystem::Shape::Cone;
    // No spread: the particle flies straight along direction, so z gains speed times time, 2 x 1
    // s, and x stays put.
    ps->coneAngle = 0;
    ps->direction = {0, 0, 1};
    ps->startSpeedMin = ps->startSpeedMax = 2;
    ps->gravityModifier = 1;
    ps->startLifetimeMin = ps->startLifetimeMax = 2;
    ps->startColor = {1, 0.5f, 0, 1};
    ps->gameObject()->transform()->setPosition({1, 2, 3});
    ps->Emit(1);
    const float dt = 1.f / 120.f;
    // Stepped by hand, 120 steps of 1/120 s make one second, half of the two-second life.
    for (int i = 0; i < 120; ++i) ps->Simulate(dt);
    const auto& p = ps->particles().at(0);
    EXPECT_NEAR(p.position.x, 1.f, 1e-4f);
    EXPECT_NEAR(p.position.z, 3.f + 2.f, 1e-3f);
    // Velocity is updated before position, so the fall is 9.81 x (120 x 121 / 2) / 120², about
    // 4.946 against the exact 4.905; the gap of 0.041 fits the tolerance.
    EXPECT_NEAR(p.position.y, 2.f - 0.5f * 9.81f,
                0.05f);  // semi-implicit Euler, close to the closed form
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.a, 0.5f, 0.01f) << "halfway through its life, half faded";
    EXPECT_NEAR(c.g, 0.5f, 1e-3f) << "the default end colour only fades";
}

TEST_F(ParticlesTest, CapsAndTimeScale) {
    auto* ps = Make();
    ps->maxParticles = 10;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 10);
    // Clears the ten capped particles so that the counts below start from zero.
    ps->Stop(true);
    ps->rateOverTime = 60;
    ps->maxParticles = 1000;
    ps->Play();
    Time::timeScale = 0;
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0) << "paused game time freezes the effect";
    ps->useUnscaledTime = true;
    Frames(30);
    // 60 a second over 30 frames is 30, and none has reached its one-second life.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // The time scale is global, so it is put back once the test is done with it.
    Time::timeScale = 1;
}

TEST_F(ParticlesTest, SameSeedSameParticlesAndTheGameDrawsStayPut) {
    auto run = [&](uint32_t seed) {
        auto* ps = Make();
        ps->randomSeed = seed;
        ps->shape = ParticleSystem::Shape::Sphere;
        ps->shapeRadius = 0.5f;
        ps->startSpeedMin = 0.5f;
        ps->startSpeedMax = 3;
        ps->Emit(20);
        // 0.2 s in all, well inside the one-second life, so all 20 positions are still there to
        // compare.
        for (int i = 0; i < 10; ++i) ps->Simulate(0.02f);
        std::vector<Vec3> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 20u);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_NE(a[0], c[0]);

    // An effect without its own seed takes exactly one draw from the game's random
    // source, however many particles it emits.
    Random::InitState(42);
    // The first draw stands for the one the effect will take; the second is what the game must get
    // after it.
    Random::NextU32();
    uint32_t expected = Random::NextU32();
    Random::InitState(42);
    auto* ps = Make();
    ps->Emit(200);
    EXPECT_EQ(Random::NextU32(), expected);
}

TEST_F(ParticlesTest, UiSystemsLiveInCanvasUnitsAroundTheirRectangle) {
    auto* go = GameObject::Create("CoinBurst");
    auto* rt = go->AddComponent<RectTransform>();
    // Anchored to the canvas's lower-left corner, the rectangle's position is its canvas position,
    // which is why 200 and 300 are expected below.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->SetRect({200, 300}, {50, 50});
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->IsUi());
    EXPECT_EQ(ps->space, ParticleSystem::Space::Local);
    // Without speed the particle stays where it was emitted, so its world position shows the
    // system's origin alone.
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->Emit(1);
    Vec3 w = ps->WorldPosition(ps->particles().at(0));
    EXPECT_NEAR(w.x, 200.f, 1e-3f);
    EXPECT_NEAR(w.y, 300.f, 1e-3f);
}

}  // namespace
