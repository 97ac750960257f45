// The physics layer on its own: bodies, colliders, contact and trigger
// callbacks, ray casts, tear-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/cloth.h"
#include "platform/physics/physics.h"
#include "scenes/layers.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

/// Writes every physics callback it gets as "kind:name".
class Recorder : public Component {
public:
    // Entries stand in the order the callbacks came, so a test can compare the whole sequence and
    // not just totals.
    std::vector<std::string> log;
    // Holds collision callbacks only. Its indices match those of the log only while no trigger
    // callback has been recorded.
    std::vector<Collision> collisions;
    void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider* c) override {
        log.push_back("trigger-enter:" + c->gameObject()->name());
    }
    void OnTriggerExit(Collider* c) override {
        log.push_back("trigger-exit:" + c->gameObject()->name());
    }
    // Matches whole entries, so "enter:gate" does not count "trigger-enter:gate".
    int Count(const std::string& entry) const {
        int n = 0;
        for (auto& l : log) n += l == entry;
        return n;
    }

private:
    // The name comes from the Collision, which describes the other party, not the object this
    // recorder sits on. The Collision is copied so that tests can read it after the callback has
    // returned.
    void Note(const char* kind, const Collision& c) {
        log.push_back(std::string(kind) + ":" + c.name);
        collisions.push_back(c);
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base SetUp. Step counts and expected distances in these tests are worked
        // out for 120 steps a second.
        Time::fixedDeltaTime = 1.f / 120.f;
    }
    // Has no Rigidbody, which makes the box static. The position is the centre: the usual Court at
    // y = -0.5 with height 1 has its top at y = 0, so a default ball rests on it at y = 0.13.
    static GameObject* StaticBox(const std::string& name, Vec3 pos, Vec3 size,
                                 const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->setTag(tag);
        go->transform()->setPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Builds a dynamic sphere and sets everything up before the first step runs. Gravity stays on
    // unless the test turns it off, and ccd selects continuous collision detection.
    static GameObject* Ball(const std::string& name, Vec3 pos, float r = 0.13f, bool ccd = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(pos);
        go->AddComponent<SphereCollider>()->radius = r;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 0.6f;
        rb->angularDrag = 0.f;
        if (ccd) rb->collisionDetectionMode = Rigidbody::CollisionDetection::Continuous;
        return go;
    }
    /// Runs whole physics steps (two per 1/60 s frame).
    static void Steps(int n) {
        // The halving drops an odd step, and Steps(1) runs nothing. A test that needs a single
        // step calls Frame with 1/120 s itself.
        for (int i = 0; i < n / 2; ++i) Engine::Get().Frame(1.f / 60.f);
    }
};

TEST_F(PhysicsTest, FreeFallIsSemiImplicitEulerOnTheFixedStep) {
    GameObject* ball = Ball("ball", Vec3(0, 100, 0));
    Steps(120);
    const double dt = 1.0 / 120.0, g = -9.81;
    const int n = 120;
    // v_n = n*g*dt; y_n = y0 + g*dt^2*n(n+1)/2.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, g * dt * n, 1e-3);
    // After 120 steps the drop is 9.81 * 7260 / 14400, about 4.946 m. The exact parabola gives
    // 4.905 m and explicit Euler about 4.864 m, so the 2 mm tolerance tells the three apart.
    EXPECT_NEAR(ball->transform()->position().y, 100.0 + g * dt * dt * n * (n + 1) / 2.0, 2e-3);
    EXPECT_EQ(Physics::World()->steps(), 120);
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(PhysicsTest, TimeScaleZeroStandsStill) {
    GameObject* ball = Ball("ball", Vec3(0, 10, 0));
    Steps(10);
    Vec3 before = ball->transform()->position();
    long long steps = Physics::World()->steps();
    Time::timeScale = 0.f;
    // Thirty frames still run here, but scaled time does not advance, so no fixed step may come
    // due.
    Steps(60);
    EXPECT_EQ(ball->transform()->position(), before);
    EXPECT_EQ(Physics::World()->steps(), steps);
    Time::timeScale = 1.f;
    // One frame at normal speed is enough to see the fall resume.
    Steps(2);
    EXPECT_LT(ball->transform()->position().y, before.y);
}

TEST_F(PhysicsTest, ContactEntersOnceStaysEveryStepAndExitsWithTagAndName) {
    StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
    // The ball starts 5 mm above its resting height and lands within about four steps, which
    // leaves well over 30 of the 40 steps for stays.
    GameObject* ball = Ball("ball", Vec3(0, 0.135f, 0));
    // A bounce would break the contact and add an exit and a second enter.
    ball->GetComponent<SphereCollider>()->material.restitution = 0.f;
    auto* rec = ball->AddComponent<Recorder>();
    Steps(40);
    ASSERT_FALSE(rec->log.empty());
    EXPECT_EQ(rec->log.front(), "enter:Court");
    EXPECT_EQ(rec->Count("enter:Court"), 1);
    // Every later step of the resting contact is a stay.
    EXPECT_GE(rec->Count("stay:Court"), 30);
    EXPECT_EQ(rec->Count("exit:Court"), 0);
    const Collision& c = rec->collisions.front();
    EXPECT_EQ(c.tag, "Floor");
    EXPECT_EQ(c.name, "Court");
    ASSERT_TRUE(c.collider);
    EXPECT_EQ(c.collider->gameObject()->name(), "Court");
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // from the floor towards the ball

    // Lifting the ball off ends the contact.
    ball->transform()->setPosition(Vec3(0, 3, 0));
    // The exit is reported by the steps that follow the move, not by setPosition itself.
    Steps(2);
    EXPECT_EQ(rec->Count("exit:Court"), 1);
}

TEST_F(PhysicsTest, ContactsReachBothSides) {
    GameObject* floor = StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", Vec3(0, 0.5f, 0));
    ball->setTag("Ball");
    Steps(60);
    // The floor has no Rigidbody and still gets callbacks, with the ball as the other party in
    // name, tag and rigidbody.
    EXPECT_EQ(floorRec->Count("enter:ball"), 1);
    ASSERT_FALSE(floorRec->collisions.empty());
    EXPECT_EQ(floorRec->collisions[0].tag, "Ball");
    EXPECT_TRUE(floorRec->collisions[0].rigidbody);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitAndNeverPushes) {
    GameObject* gate = StaticBox("trigger1", Vec3(0, 5, 0), Vec3(1, 0.2f, 1));
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    auto* gateRec = gate->AddComponent<Recorder>();
    GameObject* ball = Ball("ball", Vec3(0, 6, 0));
    auto* rec = ball->AddComponent<Recorder>();
    auto* rb = ball->GetComponent<Rigidbody>();
    // Without gravity the velocity should stay at -3 throughout, so the slightest push from the
    // gate would show up in the check below.
    rb->useGravity = false;
    rb->setVelocity(Vec3(0, -3, 0));
    // The ball moves 0.025 m a step and overlaps the gate from about y = 5.23 down to 4.77, so it
    // cannot skip over it. It ends near y = 3.
    Steps(120);
    // Comparing the whole log also proves that no collision callback came along with the trigger
    // ones.
    EXPECT_EQ(rec->log,
              (std::vector<std::string>{"trigger-enter:trigger1", "trigger-exit:trigger1"}));
    EXPECT_EQ(gateRec->Count("trigger-enter:ball"), 1);
    EXPECT_NEAR(rb->velocity().y, -3.f, 1e-5f);
    EXPECT_LT(ball->transform()->position().y, 4.f);
}

TEST_F(PhysicsTest, RayCastHonoursLayerMaskDistanceAndTriggers) {
    GameObject* wall = StaticBox("wall", Vec3(0, 0, 50), Vec3(4, 4, 1));
    GameObject* ballLayer = StaticBox("ball-layer", Vec3(0, 0, 20), Vec3(4, 4, 1));
    ballLayer->setLayer(swish::Layers::Ball);
    GameObject* gate = StaticBox("gate", Vec3(0, 0, 10), Vec3(4, 4, 1));
    gate->GetComponent<BoxCollider>()->isTrigger = true;

    RaycastHit hit;
    // Mask 1 selects layer 0 alone, so the nearer box on the Ball layer is passed over. The gate,
    // nearer still, is ignored because triggers are left out unless asked for. The wall's front
    // face is at 50 - 0.5 = 49.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.f, 1));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_NEAR(hit.distance, 49.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 49.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.f, 1 << swish::Layers::Ball));
    EXPECT_EQ(hit.collider->gameObject(), ballLayer);

    EXPECT_FALSE(
        Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 40.f, 1));  // the wall is beyond reach
    // Every layer is allowed here, but nothing stands behind the origin.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), hit, 100.f, ~0));

    // The final argument lets triggers count, and the gate at z = 10 is then the nearest of the
    // three.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.f, ~0, true));
    EXPECT_EQ(hit.collider->gameObject(), gate);

    // A static collider that moves is found where it now is.
    wall->transform()->setPosition(Vec3(0, 0, 30));
    // No step runs between the move and this cast, so the query itself must take account of the
    // new transform. The face is now at 30 - 0.5 = 29.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100.f, 1));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
}

TEST_F(PhysicsTest, BoundsOverlapFindsWhatStandsInABoxAsOfTheLastStep) {
    GameObject* wall = StaticBox("wall", Vec3(0, 0, 5), Vec3(4, 4, 1));
    GameObject* gate = StaticBox("gate", Vec3(0, 0, 10), Vec3(2, 2, 2));
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* ball = Ball("ball", Vec3(0, 3, -5));
    // The overlap query answers from the last step, so the world has to step before the first
    // query.
    Steps(2);
    // Sorts the names so that the checks do not depend on the order in which the world returns its
    // bounds.
    auto names = [](const std::vector<BroadphaseBounds>& found) {
        std::vector<std::string> n;
        for (auto& b : found) n.push_back(b.gameObject->name());
        std::sort(n.begin(), n.end());
        return n;
    };
    PhysicsWorld* w = Physics::World();
    // The wall's bounds: its box, widened a little (Bullet's contact threshold).
    auto walls = w->OverlappingBounds(Vec3(0, 0, 5), Vec3(0, 0, 5));
    ASSERT_EQ(names(walls), std::vector<std::string>{"wall"});
    // Each pair of checks pins one face: it may lie a little outside the box, but not inside it.
    EXPECT_NEAR(walls[0].min.z, 4.5f, 0.05f);
    EXPECT_LE(walls[0].min.z, 4.5f);
    EXPECT_NEAR(walls[0].max.x, 2.f, 0.05f);
    EXPECT_GE(walls[0].max.x, 2.f);
    // Triggers and bodies count; a box between them finds nothing.
    EXPECT_EQ(names(w->OverlappingBounds(Vec3(-1, -1, 0), Vec3(1, 1, 9.5f))),
              (std::vector<std::string>{"gate", "wall"}));
    // The wall ends at z = 5.5 and the gate begins at 9, so this box lies in the gap between them.
    EXPECT_TRUE(w->OverlappingBounds(Vec3(-1, -1, 6), Vec3(1, 1, 8)).empty());
    // A falling body is found where the last step left it, not where it started.
    Steps(60);
    // After 62 steps the ball has fallen about 1.33 m to y = 1.67, so its top, near 1.8, is well
    // clear of the old position at y = 3.
    float y = ball->transform()->position().y;
    ASSERT_LT(y, 2.5f);
    EXPECT_TRUE(w->OverlappingBounds(Vec3(0, 3.f, -5), Vec3(0, 3.f, -5)).empty());
    EXPECT_EQ(names(w->OverlappingBounds(Vec3(0, y, -5), Vec3(0, y, -5))),
              std::vector<std::string>{"ball"});
}

TEST_F(PhysicsTest, AStaticColliderThatMovesStopsBallsWhereItNowIs) {
    // A wall out of the ball's way is put across it, at once or a little each
    // frame (the way a moving hoop goes), after the world has stepped with it.
    struct Case {
        const char* how;
        int frames;  // frames the move takes
    };
    for (Case c : {Case{"teleported", 1}, Case{"slid", 20}}) {
        SCOPED_TRACE(c.how);
        // Each case starts from an empty world. The step length is set again afterwards so that it
        // does not depend on what Reset leaves behind.
        Engine::Get().Reset();
        Time::fixedDeltaTime = 1.f / 120.f;
        GameObject* wall = StaticBox("wall", Vec3(6, 0, 2), Vec3(2, 2, 0.2f));
        GameObject* ball = Ball("ball", Vec3(0, 0, 0));
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->useGravity = false;
        auto* rec = ball->AddComponent<Recorder>();
        // Puts the wall into the world at its old place first; otherwise the test would only show
        // that a new collider starts where it is created.
        Steps(20);
        for (int i = 1; i <= c.frames; ++i) {
            // Goes from x = 6 to x = 0: in a single jump for one frame, or 0.3 m a frame for
            // twenty, with the first stop at 5.7.
            wall->transform()->setPosition(Vec3(6.f - 6.f * i / c.frames, 0, 2));
            Steps(2);
        }
        // The ball leaves only once the wall is in place. Unhindered it would travel 3 m to z = 3;
        // the wall's near face is at 1.9.
        rb->setVelocity(Vec3(0, 0, 3));
        Steps(120);
        EXPECT_EQ(rec->Count("enter:wall"), 1);
        EXPECT_LT(ball->transform()->position().z, 1.9f);
    }
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
    // 60 m/s is half a metre a step: a discrete step jumps over a 1 cm wall.
    for (bool ccd : {false, true}) {
        Engine::Get().Reset();
        Time::fixedDeltaTime = 1.f / 120.f;
        StaticBox("wall", Vec3(0, 0, 5), Vec3(4, 4, 0.01f));
        // The ball moves 0.5 m a step, so its centre goes from 4.73 to 5.23. With a radius of 0.05
        // it touches the wall, 4.995 to 5.005, at neither stop.
        GameObject* ball =
            Ball("ball", Vec3(0, 0, 0.23f), 0.05f, ccd);  // steps land clear of the wall
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->setVelocity(Vec3(0, 0, 60));
        auto* rec = ball->AddComponent<Recorder>();
        Steps(30);
        if (ccd) {
            EXPECT_LT(ball->transform()->position().z, 5.f);
            EXPECT_EQ(rec->Count("enter:wall"), 1);
        } else {
            // The discrete run has to tunnel; otherwise the setup would prove nothing about the
            // continuous one.
            EXPECT_GT(ball->transform()->position().z, 5.f);
        }
    }
}

TEST_F(PhysicsTest, TorusRingCollidesOnItsTubeAndLetsABallThroughItsMiddle) {
    GameObject* ring = GameObject::Create("Ring");
    ring->setTag("ring");
    ring->transform()->setPosition(Vec3(0, 3, 0));
    auto* torus = ring->AddComponent<CompoundCollider>();
    torus->MakeTorus(0.24f, 0.01f, 160);

    // The opening has a radius of 0.24 - 0.01 = 0.23 and the ball one of 0.13, so a straight drop
    // clears the tube by 0.1 m.
    GameObject* through = Ball("through", Vec3(0, 3.5f, 0));
    auto* r1 = through->AddComponent<Recorder>();
    Steps(120);
    EXPECT_EQ(r1->Count("enter:Ring"), 0);
    EXPECT_LT(through->transform()->position().y, 2.f);
    GameObject::Destroy(through);

    // Centred right above the tube, the ball meets it after falling about 0.36 m.
    GameObject* onTube = Ball("onTube", Vec3(0.24f, 3.5f, 0.f));
    auto* r2 = onTube->AddComponent<Recorder>();
    Steps(120);
    // The ball may bounce and touch the ring again, so more than one enter is allowed.
    ASSERT_GE(r2->Count("enter:Ring"), 1);
    EXPECT_EQ(r2->collisions[0].tag, "ring");
}

TEST_F(PhysicsTest, TriangleMeshAndCapsuleCollidersHoldABall) {
    GameObject* ground = GameObject::Create("mesh-ground");
    auto* mc = ground->AddComponent<MeshCollider>();
    mc->mesh = Mesh::Plane(6, 6);
    GameObject* ball = Ball("ball", Vec3(0, 1, 0));
    Steps(240);
    // Two seconds are enough to fall and settle with the centre one radius above the plane at y =
    // 0.
    EXPECT_NEAR(ball->transform()->position().y, 0.13f, 0.01f);

    GameObject* bar = GameObject::Create("bar");
    bar->transform()->setPosition(Vec3(3, 1, 0));
    bar->transform()->setRotation(Euler(0, 0, 90));  // lying along x
    auto* cap = bar->AddComponent<CapsuleCollider>();
    cap->radius = 0.1f;
    cap->height = 2.f;
    GameObject* other = Ball("other", Vec3(3, 2, 0));
    auto* rec = other->AddComponent<Recorder>();
    // The top of the bar is at y = 1.1, so the ball touches it with its centre at 1.23. That drop
    // of 0.77 m takes about 48 of the 60 steps.
    Steps(60);
    EXPECT_EQ(rec->Count("enter:bar"), 1);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndKeepsNoGravity) {
    GameObject* ball = Ball("ball", Vec3(0, 2, 0));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->setKinematic(true);
    Steps(60);
    // Exact equality holds because a kinematic body takes its pose from the transform and is not
    // integrated.
    EXPECT_EQ(ball->transform()->position(), Vec3(0, 2, 0));
    ball->transform()->setPosition(Vec3(1, 2, 0));
    Steps(4);
    // The moved pose must survive the steps too; the body may not write its old position back over
    // it.
    EXPECT_EQ(ball->transform()->position(), Vec3(1, 2, 0));

    // Released with a velocity set in the same frame, it flies from there.
    rb->setKinematic(false);
    rb->setVelocity(Vec3(0, 0, 2));
    Steps(12);
    // Twelve steps are 0.1 s, which at 2 m/s gives 0.2 m. The drop in y checked next shows that
    // gravity acts again.
    EXPECT_NEAR(ball->transform()->position().z, 0.2f, 1e-3f);
    EXPECT_LT(ball->transform()->position().y, 2.f);
}

TEST_F(PhysicsTest, MovingTheParentDoesNotDragAFlyingBody) {
    GameObject* parent = GameObject::Create("shooter");
    GameObject* ball = Ball("ball", Vec3(0, 50, 0));
    ball->transform()->SetParent(parent->transform());
    // With gravity off and no velocity, only the parent's move could shift the ball.
    ball->GetComponent<Rigidbody>()->useGravity = false;
    // The body needs a pose in the world before the parent moves, so that there is something to
    // keep.
    Steps(2);
    parent->transform()->setPosition(Vec3(10, 0, 0));
    parent->transform()->setRotation(Euler(0, 90, 0));
    Steps(2);
    // An ordinary child would have been carried along to about x = 10.
    EXPECT_NEAR(ball->transform()->position().x, 0.f, 1e-4f);
    // Writing the body's own transform does move it.
    ball->transform()->setPosition(Vec3(5, 50, 0));
    Steps(2);
    EXPECT_NEAR(ball->transform()->position().x, 5.f, 1e-4f);
}

TEST_F(PhysicsTest, DisablingOrDestroyingRemovesBodiesAndEndsTheirContacts) {
    GameObject* floor = StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* a = Ball("a", Vec3(-1, 0.2f, 0));
    GameObject* b = Ball("b", Vec3(1, 0.2f, 0));
    // The balls start 0.07 m above their resting height and land after about 14 steps, so both
    // contacts exist before anything is removed.
    Steps(30);
    int bodies = Physics::World()->BodyCount();
    // Static colliders count as bodies too: the floor and the two balls.
    EXPECT_EQ(bodies, 3);

    a->SetActive(false);
    Steps(2);
    EXPECT_EQ(Physics::World()->BodyCount(), 2);
    // The floor hears of the exit even though the other side is no longer active.
    EXPECT_EQ(floorRec->Count("exit:a"), 1);

    GameObject::Destroy(b);
    Steps(2);
    Steps(2);
    EXPECT_EQ(Physics::World()->BodyCount(), 1);

    a->SetActive(true);
    Steps(2);
    EXPECT_EQ(Physics::World()->BodyCount(), 2);

    // A collider component alone can go too.
    GameObject::Destroy(a->GetComponent<SphereCollider>());
    Steps(4);
    EXPECT_EQ(Physics::World()->BodyCount(), 1);
}

TEST_F(PhysicsTest, DestroyingFromInsideACallbackIsSafe) {
    // The handler destroys both sides while contacts are being handed out.
    class Killer : public Component {
    public:
        int hits = 0;
        void OnCollisionEnter(const Collision& c) override {
            ++hits;
            GameObject::Destroy(gameObject());
            // Contacts name their other side through a handle, which is tested because that object
            // may already be gone.
            if (c.gameObject) GameObject::Destroy(c.gameObject.get());
        }
    };
    StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
    GameObject* a = Ball("a", Vec3(0, 0.3f, 0));
    auto* k = a->AddComponent<Killer>();
    // The handle can be tested after the component is destroyed, when the raw pointer may no
    // longer be used.
    Handle<Killer> hk = k;
    Steps(60);
    EXPECT_FALSE(hk);
    // Not even the static floor is left, because the handler destroyed the side it hit as well.
    EXPECT_EQ(Physics::World()->BodyCount(), 0);
}

TEST_F(PhysicsTest, SceneLoadTearsTheWorldDown) {
    SceneManager::Register("arena", [] {
        StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
        // The balls are spaced 0.5 m apart in x and 1 m in height, so with a radius of 0.13 they
        // fall side by side without touching each other.
        for (int i = 0; i < 5; ++i)
            Ball("ball", Vec3(i * 0.5f - 1, 0.5f + i, 0))->AddComponent<Recorder>();
    });
    Handle<Recorder> kept;
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(SceneManager::LoadScene("arena"));
        // Gives the load a frame to take effect before the new scene is stepped and inspected.
        Frames(1);
        Steps(60);
        PhysicsWorld* w = SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>();
        ASSERT_NE(w, nullptr);
        // The floor and five balls of this load only; anything left over from the previous scene
        // would raise the count.
        EXPECT_EQ(w->BodyCount(), 6);
        if (load > 0) {
            // Checked before the handle is pointed at the new scene, so it still refers to the old
            // one.
            EXPECT_FALSE(kept);  // the previous scene's components are gone
        }
        kept = GameObject::FindObjectOfType<Recorder>();
        ASSERT_TRUE(kept);
        // Sixty steps cover a drop of about 1.25 m. The lowest ball needs 0.37 m and the next one
        // 1.37 m, so this count relies on the search returning the lowest ball, which is created
        // first.
        EXPECT_GE(kept->Count("enter:Court"), 1);
    }
}

TEST_F(PhysicsTest, SameSetupSameTrajectory) {
    // Builds everything from a fresh engine and returns copies of the positions, because the next
    // run's Reset ends the life of these balls.
    auto run = [] {
        Engine::Get().Reset();
        Time::fixedDeltaTime = 1.f / 120.f;
        StaticBox("Court", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), "Floor");
        StaticBox("wall", Vec3(0, 1, 2), Vec3(4, 2, 0.1f));
        std::vector<GameObject*> balls;
        for (int i = 0; i < 4; ++i) {
            balls.push_back(Ball("b", Vec3(i * 0.3f, 1 + i * 0.3f, 0)));
            // Lively bounces off the floor and wall, so that a small difference in contact
            // handling would grow over 600 steps.
            balls.back()->GetComponent<SphereCollider>()->material.restitution = 0.7f;
            balls.back()->GetComponent<Rigidbody>()->setVelocity(Vec3(0.1f * i, 0, 3));
        }
        Steps(600);
        std::vector<Vec3> out;
        for (auto* b : balls) out.push_back(b->transform()->position());
        return out;
    };
    // Compared exactly, without a tolerance: the trajectories must agree to the last bit.
    EXPECT_EQ(run(), run());
}

TEST_F(PhysicsTest, ClothHangsAndOnlyRegisteredSpheresPushIt) {
    GameObject* net = GameObject::Create("net");
    net->transform()->setPosition(Vec3(0, 3, 0));
    auto mesh = Mesh::Plane(1, 1);  // four corners
    // Turns the plane into an upright sheet 1 m wide and 0.5 m high. Vertices 0 and 1 are the top
    // corners, 2 and 3 the bottom ones.
    mesh->positions = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    net->AddComponent<MeshFilter>()->mesh = mesh;
    auto* cloth = net->AddComponent<Cloth>();
    // One value per vertex, in the same order: 0 pins the two top corners and 1 lets the bottom
    // ones move.
    cloth->coefficients = {0, 0, 1, 1};
    cloth->damping = 6.f;
    // Rebuild with the pins (the cloth read the mesh when it was enabled).
    cloth->setEnabled(false);
    cloth->setEnabled(true);

    // Corner 2 hangs at (-0.5, 2.5, 0), about 0.11 m from this point and so inside a ball of
    // radius 0.2. The pinned corner above it is about 0.46 m away and stays clear.
    const Vec3 centre(-0.5f, 2.55f, 0.1f);
    GameObject* ball = Ball("ball", centre + Vec3(0, 0, 5), 0.2f);
    // Kinematic, so the ball stays exactly where the test puts it and does not fall past the net.
    ball->GetComponent<Rigidbody>()->setKinematic(true);
    Steps(60);
    EXPECT_EQ(cloth->pushedLastStep(), 0);
    EXPECT_EQ(cloth->particles()[0], Vec3(-0.5f, 3, 0));  // pinned
    EXPECT_NEAR(cloth->particles()[2].y, 2.5f, 0.02f);    // hanging

    ball->transform()->setPosition(centre);
    Steps(2);
    // Not handed to the cloth yet: the ball hangs inside the net untouched.
    EXPECT_LT(glm::length(cloth->particles()[2] - centre), 0.2f);
    cloth->setSphereColliders({{ball->GetComponent<SphereCollider>(), {}}});
    Engine::Get().Frame(1.f / 120.f);  // exactly one step
    EXPECT_GT(cloth->pushedLastStep(), 0);
    Steps(4);
    for (size_t i = 2; i < 4; ++i) EXPECT_GE(glm::length(cloth->particles()[i] - centre), 0.2f);
    // Mesh vertices are local and particles are in world space. The net is neither turned nor
    // scaled, so subtracting its position is the whole conversion.
    EXPECT_EQ(mesh->positions[2], cloth->particles()[2] - Vec3(0, 3, 0));

    // A destroyed ball leaves the cloth alone.
    GameObject::Destroy(ball);
    Steps(2);
    // Hands back a list whose entry refers to the destroyed ball; the cloth has to accept that and
    // find nothing to push with.
    cloth->setSphereColliders(cloth->sphereColliders());
    Steps(240);
    EXPECT_EQ(cloth->pushedLastStep(), 0);
    EXPECT_NEAR(cloth->particles()[2].y, 2.5f, 0.02f);  // swung back under its pin
}

}  // namespace

// Worlds made afresh share a compound shape made for the same parts and scale;
// a compound that differs in any part, or in scale, gets its own.
TEST_F(PhysicsTest, CompoundShapesAreSharedOnlyWhenPartsAndScaleMatch) {
    struct Case {
        const char* name;
        float radius;
        Vec3 partAt;
        float scale;
        float wantDistance;  // a ray down the y axis from y = 5
    };
    const std::vector<Case> cases = {
        {"first", 0.5f, Vec3(0.f), 1.f, 4.5f},
        {"same again", 0.5f, Vec3(0.f), 1.f, 4.5f},
        {"bigger part", 1.f, Vec3(0.f), 1.f, 4.f},
        {"part moved", 0.5f, Vec3(0.f, 1.f, 0.f), 1.f, 3.5f},
        {"scaled", 0.5f, Vec3(0.f), 2.f, 4.f},
        {"first once more", 0.5f, Vec3(0.f), 1.f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new world, so a shape shared between cases has to outlive the world it
        // was first made for.
        Engine::Get().Reset();
        GameObject* go = GameObject::Create("Compound");
        go->transform()->setLocalScale(Vec3(c.scale));
        auto* comp = go->AddComponent<CompoundCollider>();
        CompoundCollider::Part p;
        p.radius = c.radius;
        p.position = c.partAt;
        comp->parts = {p};
        Steps(2);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
        // The hit lies at 5 - scale * (part height + radius): 5 - (1 + 0.5) = 3.5 for the moved
        // part, 5 - 2 * 0.5 = 4 for the scaled one. Wrongly reusing the first shape would give 4.5
        // in either case.
        EXPECT_NEAR(hit.distance, c.wantDistance, 1e-3f);
    }
}
