// Shots thrown with the real shooter code in the real venue, classified by
// real contacts. The launch parameters of the edge cases were found with
// swish-lab (sweeps over distance, spot angle and yaw).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/cloth.h"
#include "scenes/shot_lab.h"
#include "shooting/ball_core.h"
#include "shooting/net_core.h"
#include "shooting/player_shooter.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

class ShotsTest : public EngineTest {
protected:
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::Get().Frame(1.f / 60.f);
    }
};

TEST_F(ShotsTest, StraightThrowReachesRingHeightAbovePivotAtEveryDistance) {
    for (float angle : {0.f, 45.f}) {
        for (int i = 0; i < 9; ++i) {
            ShotSpec s;
            // Nine distances 0.6 apart: i = 0 gives 2, i = 8 gives 2 + 4.8 = 6.8.
            s.distance = 2.f + 0.6f * static_cast<float>(i);
            s.angle = angle;
            ShotOutcome o = ThrowShot(s);
            SCOPED_TRACE(ShotJson(s, o, true));
            EXPECT_EQ(o.result, "CLEAR");
            ASSERT_TRUE(o.hasArrival);
            EXPECT_LT(std::fabs(o.arrivalErrorMm), 5.f);
            EXPECT_TRUE(o.contacts.empty());
            EXPECT_EQ(o.triggers, (std::vector<std::string>{"trigger1", "trigger2"}));
        }
    }
}

TEST_F(ShotsTest, WithoutTheStepCompensationTheBallArrivesLow) {
    // What the launch corrects for: 0.5*|g|*dt*T below ring height.
    ShotLab lab;
    ShotSpec s{4.f, 0.f, 0.f};
    lab.Place(s);
    lab.Launch(0.f);
    auto* rb = lab.ball()->GetComponent<eng::Rigidbody>();
    float dt = eng::Time::fixedDeltaTime;
    // Gravity's y is negative, so this takes half a step's fall off the upward speed that Launch
    // has just set. It has to follow Launch, which would otherwise overwrite it, and come before
    // Run, which flies the ball.
    rb->setVelocity(rb->velocity() + eng::Vec3(0, 0.5f * eng::Physics::gravity().y * dt, 0));
    ShotOutcome o = lab.Run();
    ASSERT_TRUE(o.hasArrival);
    // A speed error of 0.5*g*dt held for the flight time T becomes a height error of 0.5*g*dt*T;
    // the factor 1000 turns metres into millimetres, and the result is negative, meaning low.
    float expected = 0.5f * eng::Physics::gravity().y * dt * lab.shooter->_flyTime * 1000.f;
    EXPECT_NEAR(o.arrivalErrorMm, expected, 1.f);
    // Keeps the test from passing on a negligible error: the loss must exceed the 5 mm that the
    // straight throws are allowed.
    EXPECT_LT(o.arrivalErrorMm, -5.f);
}

struct Case {
    const char* what;
    ShotSpec spec;
    const char* result;
};

// The result follows from what the ball touched and which triggers it passed: nothing touched is
// CLEAR, the ring alone is NORMAL, ring and board in either order is HOOP. Entering trigger1
// without trigger2 is still a MISS.
TEST_F(ShotsTest, ContactsClassifyTheShot) {
    const Case cases[] = {
        {"swish", {2.f, 0.f, -2.75f}, "CLEAR"},
        {"rim only", {2.f, 0.f, -3.75f}, "NORMAL"},
        {"rim then board", {2.9f, 0.f, -4.f}, "HOOP"},
        {"board then rim", {2.4f, -70.f, 7.75f}, "HOOP"},
        {"in through trigger1, out, floor", {2.f, 0.f, -7.5f}, "MISS"},
        {"at rest on the PlayZone", {4.2f, 0.f, -7.5f}, "MISS"},
    };
    for (const Case& c : cases) {
        ShotOutcome o = ThrowShot(c.spec);
        SCOPED_TRACE(std::string(c.what) + ": " + ShotJson(c.spec, o, true));
        EXPECT_EQ(o.result, c.result);
        const auto& k = o.contacts;
        // The case's name picks its contact checks, so a renamed or added case with no branch of
        // its own falls through to the last one, which expects a ball at rest on the PlayZone.
        std::string what = c.what;
        if (what == "swish") {
            EXPECT_TRUE(k.empty());
        } else if (what == "rim only") {
            EXPECT_FALSE(k.empty());
            EXPECT_TRUE(std::all_of(k.begin(), k.end(), [](auto& t) { return t == "ring"; }));
        } else if (what == "rim then board") {
            ASSERT_GE(k.size(), 2u);
            EXPECT_EQ(k[0], "ring");
            EXPECT_TRUE(Has(k, "Board"));
        } else if (what == "board then rim") {
            ASSERT_GE(k.size(), 2u);
            EXPECT_EQ(k[0], "Board");
            EXPECT_TRUE(Has(k, "ring"));
        } else if (what == "in through trigger1, out, floor") {
            EXPECT_TRUE(Has(o.triggers, "trigger1"));
            EXPECT_FALSE(Has(o.triggers, "trigger2"));
            EXPECT_EQ(k.back(), "Floor");
        } else {
            // Never touched the floor: the shot ended because the ball stopped.
            EXPECT_FALSE(Has(k, "Floor"));
            EXPECT_TRUE(Has(k, "PlayZone"));
        }
    }
}

TEST_F(ShotsTest, AFallEndedEarlyRecordsWhatTheWholeFallWould) {
    // Each shot thrown twice in a fresh lab: stepped to its end, and ended as
    // soon as its fall can meet nothing but the floor.
    const struct {
        // endsEarly is false where the ball can still meet something besides the floor (a wall,
        // the stand's base) or scores; such a shot has to be stepped to its natural end.
        const char* what;
        ShotSpec spec;
        bool endsEarly;
    } cases[] = {
        {"off the rim, down in front", {4.f, 20.f, -4.f}, true},
        {"rim and board, then down", {3.5f, 20.f, -3.f}, true},
        {"wide, onto the floor beyond the pivot", {8.5f, 0.f, 15.f}, true},
        {"short: no arrival to measure", {6.f, 0.f, 0.f, -2.f}, true},
        {"wide, into the side wall", {9.5f, 0.f, -40.f}, false},
        {"off the stand's base, close beside it", {3.75f, 0.f, -9.f}, false},
        {"into the wall and the floor at once", {9.f, 0.f, -36.f}, false},
        {"at rest on the stand's base", {4.2f, 0.f, -7.5f}, false},
        {"scores", {3.f, 20.f, 0.f}, false},
    };
    for (const auto& c : cases) {
        ShotOutcome whole, early;
        long long wholeSteps = 0, earlySteps = 0;
        {
            // The block destroys this lab before the next one is built, so both throws start from
            // a newly built lab, and the step count is read while its lab still exists.
            ShotLab lab;
            whole = lab.Throw(c.spec);
            wholeSteps = eng::Physics::World()->steps();
        }
        {
            ShotLab lab;
            lab.endDecidedFalls = true;
            early = lab.Throw(c.spec);
            earlySteps = eng::Physics::World()->steps();
        }
        SCOPED_TRACE(std::string(c.what) + ": " + ShotJson(c.spec, whole, true));
        EXPECT_EQ(ShotJson(c.spec, early, true), ShotJson(c.spec, whole, true));
        if (c.endsEarly) {
            EXPECT_EQ(early.contacts.back(), "Floor");
            // Most of a fall of at least a metre goes unstepped.
            EXPECT_LT(earlySteps, wholeSteps - 30);
            // The stepped figure is read at the start of the contact's frame.
            EXPECT_GE(early.seconds, whole.seconds);
            // Two frames of slack, about 0.033 s: a whole fall ending at 2.000 s allows an early
            // figure from 2.000 up to just under 2.033.
            EXPECT_LT(early.seconds, whole.seconds + 2.f / 60.f);
        } else {
            // Equal counts show that nothing was skipped; a shortcut taken wrongly would show here
            // even if both records happened to agree.
            EXPECT_EQ(earlySteps, wholeSteps);
        }
    }
}

TEST_F(ShotsTest, BallAtRestOnThePlayZoneIsAMissAndFadesOut) {
    ShotLab lab;
    ShotOutcome o = lab.Throw({4.2f, 0.f, -7.5f});
    ASSERT_EQ(o.result, "MISS");
    BallCore* ball = lab.ball();
    EXPECT_LT(glm::length(ball->GetComponent<eng::Rigidbody>()->velocity()), 0.05f);
    EXPECT_TRUE(ball->dropDown);
    EXPECT_NE(lab.shooter->_currentBall.get(), ball);
    EXPECT_FALSE(lab.shooter->BallIsShooting());
    // 125 frames are 2.08 s, just over the 2 s fade, after which the ball is inactive and free for
    // the pool.
    Frames(125);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST_F(ShotsTest, Trigger2EnteredFromBelowSlowsTheBallAndScoresNothing) {
    ShotLab lab;
    lab.Place({4.f, 0.f, 0.f});
    BallCore* ball = lab.shooter->_currentBall.get();
    auto* rb = ball->GetComponent<eng::Rigidbody>();
    lab.shooter->ShootReset();
    lab.Watch();
    rb->setKinematic(false);
    ball->transform()->setPosition(lab.venue.ring->position() + eng::Vec3(0, -0.9f, 0));
    rb->setVelocity(eng::Vec3(0, 4.5f, 0));
    // The velocity the shooter leaves right after the trigger, against the one before.
    std::vector<std::pair<float, float>> cuts;
    float before = 0.f;
    // The velocity read here must already be the one the shooter cut, so this handler relies on
    // running after the shooter's own handling of the trigger. It stores that value beside the
    // probe's last reading.
    auto c1 = BallCore::EventOnTriggerEnter.Subscribe([&](BallCore* b, eng::Collider* t) {
        if (b == ball && t->gameObject()->name() == "trigger2")
            cuts.push_back({before, rb->velocity().y});
    });
    // Samples the upward speed at each fixed step, before that step's physics moves the ball,
    // since by the time the trigger event arrives the uncut speed is gone.
    class Probe : public eng::Component {
    public:
        eng::Rigidbody* rb = nullptr;
        float* out = nullptr;
        void FixedUpdate() override { *out = rb->velocity().y; }
    };
    auto* probe = eng::GameObject::Create("probe")->AddComponent<Probe>();
    probe->rb = rb;
    probe->out = &before;
    ShotOutcome o = lab.Run();
    EXPECT_EQ(o.result, "MISS");
    EXPECT_FALSE(Has(o.triggers, "trigger1"));
    ASSERT_FALSE(cuts.empty());
    // The speed change of one fixed step, not an acceleration: the probe read the speed before
    // that step's gravity was added.
    float g = eng::Physics::gravity().y * eng::Time::fixedDeltaTime;
    EXPECT_GT(cuts[0].first, 0.f);  // going up
    // The shooter leaves a third of the speed. If the probe read 3 m/s and g is -0.08, the ball
    // should leave with (3 - 0.08) / 3, about 0.97 m/s.
    EXPECT_NEAR(cuts[0].second, (cuts[0].first + g) / 3.f, 0.02f);
}

TEST_F(ShotsTest, GoalThatLandsOnTheFloorIsNoMissAndTheBallReturnsToThePool) {
    ShotLab lab;
    int fails = 0;
    auto c = ShootBase::EventOnFail.Subscribe([&](ShootBase*) { ++fails; });
    ShotOutcome o = lab.Throw({4.f, 0.f, 0.f});
    ASSERT_EQ(o.result, "CLEAR");
    // Throw returns at the goal, while this ball is still on its way down; lab.ball() keeps giving
    // the thrown ball although _currentBall has moved on.
    BallCore* scored = lab.ball();
    eng::GameObject* next = lab.shooter->_currentBall->gameObject();
    EXPECT_NE(next, scored->gameObject());
    bool floorTouched = false;
    auto c2 =
        BallCore::EventOnCollisionEnter.Subscribe([&](BallCore* b, const eng::Collision& col) {
            if (b == scored && col.tag == "Floor") floorTouched = true;
        });
    // 1.5 s are enough for the ball to fall from the ring to the floor; the 150 frames that follow
    // bring the wait to 4 s, well past the 2 s fade.
    Frames(90);
    EXPECT_TRUE(floorTouched);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(scored->dropDown || !scored->gameObject()->activeSelf());
    Frames(150);
    EXPECT_FALSE(scored->gameObject()->activeSelf());
    // The faded ball is taken again before any new one is made.
    size_t pool = lab.shooter->_balls.size();
    // PoolBall takes an inactive ball before it makes a new one. The waiting ball is activated so
    // that the faded one is left to be picked.
    lab.shooter->_currentBall->gameObject()->SetActive(true);
    lab.shooter->PoolBall();
    EXPECT_EQ(lab.shooter->_currentBall->gameObject(), scored->gameObject());
    EXPECT_EQ(lab.shooter->_balls.size(), pool);
}

TEST_F(ShotsTest, MovingTheShooterLeavesABallInTheAirWhereItIs) {
    ShotLab lab;
    lab.Place({4.f, 0.f, 0.f});
    lab.Launch(0.f);
    Frames(20);
    BallCore* flying = lab.ball();
    ASSERT_NE(flying, nullptr);
    eng::Vec3 before = flying->transform()->position();
    lab.shooter->ResetPos(ShootPoint{60.f, 3.f}, PositionDirection::CENTER);
    eng::Vec3 after = flying->transform()->position();
    EXPECT_LT(glm::length(after - before), 1e-4f);
    ShotOutcome o = lab.Run();
    EXPECT_EQ(o.result, "CLEAR");  // its flight goes on untouched
}

TEST_F(ShotsTest, PoolGrowsWhileEveryBallIsStillFading) {
    ShotLab lab;
    // Goals in a row, each thrown as soon as the last one scored: a fresh ball
    // is made while the earlier ones still fly or fade, and a faded one is taken again.
    std::vector<size_t> sizes;
    lab.shooter->Init();
    eng::GameObject* first = lab.shooter->_currentBall->gameObject();
    for (int i = 0; i < 4; ++i) {
        ShotOutcome o = lab.Throw({3.f, 0.f, 0.f});
        ASSERT_EQ(o.result, "CLEAR") << i;
        sizes.push_back(lab.shooter->_balls.size());
    }
    // Each of the first three goals finds no inactive ball and makes one: 2, 3, 4. By the fourth,
    // three more flights of over a second each have passed, the first ball has faded and is
    // reused, so the pool stays at 4.
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 3, 4, 4}));
    EXPECT_EQ(lab.shooter->_currentBall->gameObject(), first);  // faded after 2 s on the floor
}

TEST_F(ShotsTest, NetTakesTenBallsAndTheEleventhPassesUntouched) {
    ShotLab lab;
    NetCore* net = lab.venue.net;
    LabShooter* sh = lab.shooter;
    // Keep every ball active so the pool makes a new one each time.
    for (int i = 0; i < 11; ++i) {
        sh->PoolBall();
        sh->_currentBall->gameObject()->SetActive(true);
        sh->_currentBall->transform()->setPosition(eng::Vec3(-3.f + 0.5f * i, 0.2f, -3.f));
    }
    ASSERT_EQ(sh->_balls.size(), 11u);
    auto collider = [&](size_t i) { return sh->_balls[i]->GetComponent<eng::SphereCollider>(); };
    for (int i = 0; i < NetCore::kPairs; ++i)
        EXPECT_EQ(net->_colPair[static_cast<size_t>(i)].first.get(),
                  collider(static_cast<size_t>(i)));
    const auto& handed = net->_net->sphereColliders();
    EXPECT_EQ(handed.size(), 10u);
    for (auto& p : handed) EXPECT_NE(p.first.get(), collider(10));

    // Dropped through the ring, the eleventh ball leaves the net as it is...
    eng::Cloth* cloth = net->_net.get();
    // Drops ball i from 0.4 m above the ring for 40 frames, about 0.67 s, and returns the highest
    // pushedLastStep seen. The maximum is needed because the ball touches the net in only some of
    // those frames.
    auto dropThrough = [&](size_t i) {
        eng::GameObject* b = sh->_balls[i].get();
        auto* rb = b->GetComponent<eng::Rigidbody>();
        rb->setKinematic(false);
        rb->setVelocity(eng::Vec3(0));
        b->transform()->setPosition(lab.venue.ring->position() + eng::Vec3(0, 0.4f, 0));
        int pushed = 0;
        for (int f = 0; f < 40; ++f) {
            eng::Engine::Get().Frame(1.f / 60.f);
            pushed = std::max(pushed, cloth->pushedLastStep());
        }
        b->transform()->setPosition(eng::Vec3(4, 0.2f, -6));
        return pushed;
    };
    EXPECT_EQ(dropThrough(10), 0);
    // ...while a registered one deforms it.
    EXPECT_GT(dropThrough(0), 0);

    // A destroyed ball frees its slot for the next one.
    eng::GameObject::Destroy(sh->_balls[3].get());
    // Destroy takes effect with the frame, so slot 3 reads empty only after it; the next collider
    // added then goes into that slot instead of being turned away.
    Frames(1);
    net->addBallCollider2Net(collider(10));
    EXPECT_EQ(net->_colPair[3].first.get(), collider(10));
}

TEST_F(ShotsTest, ResetPosPlacesTheShooterAroundThePivot) {
    ShotLab lab;
    LabShooter* sh = lab.shooter;
    eng::Vec3 pivot = sh->transform()->position();
    struct Row {
        float z, angle;
        PositionDirection dir;
        float yaw, flyTime;
    };
    // LEFT adds the side angle to the spot's angle and RIGHT takes it away: 10 degrees at 2 m
    // become 17.45 or 2.55. The flight time grows nearly evenly with distance, from 1.1 s at 1 m
    // to 1.5 s at 7.17 m.
    const Row rows[] = {
        {2.f, 0.f, PositionDirection::CENTER, 0.f, 1.1652f},
        {2.f, 10.f, PositionDirection::LEFT, 10.f + 7.45f, 1.1652f},
        {2.f, 10.f, PositionDirection::RIGHT, 10.f - 7.45f, 1.1652f},
        {6.8f, -30.f, PositionDirection::LEFT, -30.f + 2.19f, 1.4758f},
        {6.8f, -30.f, PositionDirection::RIGHT, -30.f - 2.19f, 1.4758f},
        {7.17f, 0.f, PositionDirection::CENTER, 0.f, 1.5f},
        {1.f, 0.f, PositionDirection::CENTER, 0.f, 1.1f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.z);
        sh->ResetPos(ShootPoint{r.angle, r.z}, r.dir);
        // An angle of -32.19 can read back as 327.81, so it is wrapped before it is compared with
        // the signed figure.
        float yaw = eng::WrapAngle(sh->transform()->localEulerAngles().y);
        EXPECT_NEAR(yaw, r.yaw, 0.01f);
        EXPECT_NEAR(sh->_flyTime, r.flyTime, 1e-3f);
        EXPECT_NEAR(sh->_zVelocity, r.z / sh->_flyTime, 1e-4f);
        eng::Vec3 expect = pivot + eng::Euler(0, r.yaw, 0) * eng::Vec3(0, 0, -r.z);
        EXPECT_NEAR(glm::length(sh->_shootPoint - expect), 0.f, 2e-3f);
    }
    // The figures fit twice asin(offset / distance): 0.13 / 2 = 0.065 gives 3.73 degrees, doubled
    // 7.45. The same offset turns the shooter less from farther away.
    EXPECT_NEAR(ShootBase::SideAngle(0.13f, 2.f), 7.45f, 0.01f);
    EXPECT_NEAR(ShootBase::SideAngle(0.13f, 6.8f), 2.19f, 0.01f);
    EXPECT_EQ(ShootBase::SideAngle(0.13f, 0.f), 0.f);  // no spot: no offset, no NaN
}

TEST_F(ShotsTest, ResetPosGivesThePlayerAFreshThrowingModel) {
    ShotLab lab;
    auto* playerGo = eng::GameObject::Create("PlayerShooter");
    struct TestPlayer : ShootTest {
        using ShootBase::PoolBall;
    };
    auto* player = playerGo->AddComponent<TestPlayer>();
    player->_ballPrefab = BallPrefab();
    player->Player = eng::Prefab{"Model", [] { return eng::GameObject::Create("Model"); }};
    lab.shooter->ResetPos(ShootPoint{0.f, 3.f},
                          PositionDirection::LEFT);  // no ball of its own yet: nothing
    EXPECT_FALSE(player->CurrentPlayer);
    player->PoolBall();
    player->ResetPos(ShootPoint{0.f, 3.f}, PositionDirection::RIGHT);
    // Another shooter's reset (the competitor's, in versus) leaves the player's ball alone:
    // otherwise every one of its throws would stack one more model on it.
    lab.shooter->ResetPos(ShootPoint{0.f, 3.f}, PositionDirection::LEFT);
    eng::Transform* ballT = player->_currentBall->transform();
    // One flame and one model; a third child would mean that the second reset had added another
    // model. Asserted, because GetChild(1) below needs the child to exist.
    ASSERT_EQ(ballT->childCount(), 2);
    EXPECT_EQ(ballT->GetChild(0)->gameObject()->name(), "fire");
    EXPECT_EQ(ballT->GetChild(1)->gameObject()->name(), "Model");
    EXPECT_EQ(ballT->GetChild(1)->localPosition(), eng::Vec3(-0.034f, -0.818f, -0.32f));
}

TEST_F(ShotsTest, RandomClipsPlayOneOfTheListAndAnEmptyListIsQuiet) {
    auto silent = std::make_unique<eng::SilentAudio>();
    // Taken before the move, because Install receives ownership; the pointer is read only until
    // the backend is replaced at the end.
    eng::SilentAudio* audio = silent.get();
    eng::AudioBackend::Install(std::move(silent));
    ShotLab lab;
    lab.shooter->Init();
    BallCore* ball = lab.shooter->_currentBall.get();
    ASSERT_NE(ball, nullptr);
    ball->PlayRandomClip({}, 1.f);
    EXPECT_TRUE(audio->played.empty());
    std::vector<eng::ClipRef> clips;
    for (const char* n : {"a", "b", "c"}) {
        auto c = std::make_shared<eng::AudioClip>();
        c->name = n;
        c->samples.assign(100, 0);
        clips.push_back(c);
    }
    // With three clips drawn evenly, 30 draws leave one of them out about once in 64,000 runs. The
    // count of 30 also shows that each call plays exactly one clip.
    for (int i = 0; i < 30; ++i) ball->PlayRandomClip(clips, 1.f);
    ASSERT_EQ(audio->played.size(), 30u);
    for (const char* n : {"a", "b", "c"}) EXPECT_TRUE(Has(audio->played, n)) << n;
    eng::AudioBackend::Install(nullptr);
}

TEST_F(ShotsTest, BallIsHiddenWhileItWaitsAndItsFlameFollowsTheShooter) {
    ShotLab lab;
    LabShooter* sh = lab.shooter;
    lab.Place({3.f, 0.f, 0.f});
    BallCore* ball = sh->_currentBall.get();
    EXPECT_FALSE(ball->GetComponent<eng::MeshRenderer>()->enabled());
    sh->SetBallFire(true);
    EXPECT_TRUE(ball->fire->activeSelf());
    ball->SetDropDown();
    EXPECT_FALSE(ball->fire->activeSelf());
    // Balls taken later get the stored flame.
    sh->PoolBall();
    sh->PoolBall();
    EXPECT_TRUE(sh->_currentBall->fire->activeSelf());
    sh->SetBallFire(false);
    EXPECT_FALSE(sh->_currentBall->fire->activeSelf());
}

TEST_F(ShotsTest, SameShotSameResultAndClearBallsEmptiesThePool) {
    ShotSpec s{5.f, 20.f, 2.5f};
    std::string a = ShotJson(s, ThrowShot(s), true);
    std::string b = ShotJson(s, ThrowShot(s), true);
    EXPECT_EQ(a, b);

    ShotLab lab;
    lab.Throw({3.f, 0.f, 0.f});
    ASSERT_GE(lab.shooter->_balls.size(), 2u);
    // A copy of the handles, since ClearBalls empties the vector; they turn false once their
    // objects are gone, which the two frames allow for.
    std::vector<eng::Handle<eng::GameObject>> old = lab.shooter->_balls;
    lab.shooter->ClearBalls();
    EXPECT_TRUE(lab.shooter->_balls.empty());
    Frames(2);
    for (auto& h : old) EXPECT_FALSE(h);
    // Net slots of destroyed balls read empty.
    EXPECT_FALSE(lab.venue.net->_colPair[0].first);
}

// ---- the lab program ------------------------------------------------------------

std::string RunLab(const std::string& args, int* status) {
    // Standard error is folded into the output, so the error line of a rejected command can be
    // read and counted along with everything else.
    std::string cmd = std::string(SWISH_BUILD_DIR) + "/swish-lab " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // A pipe that did not open counts as -1, as does a program ended by a signal, so neither can
    // be taken for exit status 0.
    int st = p ? pclose(p) : -1;
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

TEST_F(ShotsTest, LabPrintsTheSameBytesForTheSameArguments) {
    int st = 0;
    // A range reads first:last:count, so 2:6.8:3 is 2, 4.4 and 6.8. Three distances by three yaws
    // give nine shots, one line each, and the summary makes the ten lines counted below.
    std::string a = RunLab("sweep --distances 2:6.8:3 --yaws -4:4:3", &st);
    ASSERT_EQ(st, 0) << a;
    std::string b = RunLab("sweep --distances 2:6.8:3 --yaws -4:4:3", &st);
    EXPECT_EQ(a, b);
    // Shots handed to worker processes come back in the order one process throws them.
    for (const char* jobs : {"1", "2", "4", "64"}) {
        SCOPED_TRACE(jobs);
        std::string j =
            RunLab(std::string("sweep --distances 2:6.8:3 --yaws -4:4:3 --jobs ") + jobs, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(j, a);
    }
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 10);
    EXPECT_NE(a.find("{\"summary\":{\"CLEAR\":"), std::string::npos);
    std::string t = RunLab("throw --distance 4 --angle 0 --yaw 0", &st);
    EXPECT_EQ(st, 0);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // measured error after it open.
    EXPECT_EQ(t.rfind("{\"distance\":4.000,\"angle\":0.000,\"yaw\":0.000,\"result\":\"CLEAR\","
                      "\"arrival_error_mm\":",
                      0),
              0u)
        << t;
}

TEST_F(ShotsTest, LabRejectsBadArgumentsWithOneLine) {
    for (const char* args :
         {"", "fly", "throw", "throw --distance", "throw --distance abc",
          "throw --distance 4 --yaw 400", "throw --distance 4 --bogus 1",
          "sweep --distances 2:3 --yaws 0:0:1", "sweep --distances 2:6.8:0 --yaws 0:0:1",
          "sweep --distances 2:6.8:2.5 --yaws 0:0:1", "sweep --yaws 0:0:1",
          "throw --distance 4 --distance 5", "sweep --distances 2:3:2 --yaws 0:0:1 --jobs 0",
          "sweep --distances 2:3:2 --yaws 0:0:1 --jobs 1.5", "throw --distance 4 --jobs 2"}) {
        int st = 0;
        std::string out = RunLab(args, &st);
        SCOPED_TRACE(args);
        // A program that could not be started would also give a non-zero status; the prefix check
        // below tells that apart from a real rejection.
        EXPECT_NE(st, 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(out.rfind("swish-lab: ", 0), 0u) << out;
    }
}

}  // namespace
