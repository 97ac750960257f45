/*
 * Pins down when event callbacks and coroutines run, and when they stop, by comparing logs and
 * counters after an exact number of frames. Event tests subscribe callbacks and raise values;
 * routine tests start coroutine lambdas on an owner component and advance time with Frames, 60 to
 * a second. Many lambdas capture test locals by reference, so their routines must have ended
 * before those locals go. The time scale and the file's one global event are shared state. The
 * random numbers are checked apart, by seed and range.
 */
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {
Event<int> g_event;

// `out` is read when the event is raised, not when OnEnable subscribes, so it may be set after
// AddComponent but must be set before the first raise. With id 1, a raise of 5 is recorded as 105.
class Listener : public Component {
public:
    std::vector<int>* out = nullptr;
    int id = 0;
    void OnEnable() override {
        Listen(g_event, [this](int v) { out->push_back(id * 100 + v); });
    }
};
}  // namespace

class EventsTest : public EngineTest {};

TEST_F(EventsTest, RaisesInOrderAndToleratesChangesDuringARaise) {
    Event<int> ev;
    ev.Raise(1);  // empty: nothing to test for
    std::vector<std::string> log;
    // Declared before the first callback, which captures both by reference and changes them in the
    // middle of a raise.
    Connection late, second;
    Connection first = ev.Subscribe([&](int v) {
        log.push_back("first" + std::to_string(v));
        second.reset();  // removed mid-raise: must not run in this raise
        // The guard keeps the second raise from subscribing again. A callback added during a raise
        // waits for the next one, so "late" first appears with 2.
        if (!late.connected())
            late = ev.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    // Subscribed after the first, so its turn is still to come when the first callback removes it.
    second = ev.Subscribe([&](int v) { log.push_back("second" + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1"}));
    log.clear();
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first2", "late2"}));
}

TEST_F(EventsTest, SubscriptionsEndWithTheSubscribersEnabledState) {
    std::vector<int> got;
    auto* go = GameObject::Create("l");
    auto* a = go->AddComponent<Listener>();
    a->out = &got;
    a->id = 1;
    g_event.Raise(5);
    a->setEnabled(false);
    g_event.Raise(6);
    a->setEnabled(true);
    g_event.Raise(7);
    GameObject::Destroy(go);
    // Gives the destruction a frame to take effect before the next raise.
    Frames(1);
    g_event.Raise(8);  // the destroyed listener is gone (ASan would catch a dangling call)
    // The 6 is missing because the listener was disabled then; enabling it again subscribed it
    // once, so 7 appears once.
    EXPECT_EQ(got, (std::vector<int>{105, 107}));
    EXPECT_EQ(g_event.size(), 0u);
}

class RoutinesTest : public EngineTest {
protected:
    Component* owner() {
        if (!owner_) owner_ = GameObject::Create("owner")->AddComponent<Component>();
        return owner_;
    }
    Component* owner_ = nullptr;
};

TEST_F(RoutinesTest, ScaledWaitsFreezeAtTimeScaleZeroButRealWaitsGoOn) {
    bool scaled = false, real = false;
    // The lambda is kept in a named variable because a coroutine reaches its captures through the
    // lambda object, which must outlive the routine.
    auto s = [&]() -> Routine {
        co_await WaitForSeconds(0.5f);
        scaled = true;
    };
    auto r = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.5f);
        real = true;
    };
    StartCoroutine(owner(), s());
    StartCoroutine(owner(), r());
    Time::timeScale = 0.f;
    Frames(60);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    Time::timeScale = 1.f;
    // 31 frames are about 0.517 s, just past the wait of 0.5 s; at 30 frames rounding could decide
    // the result.
    Frames(31);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutinesTest, FixedStepsStopAtTimeScaleZero) {
    class Counter : public Component {
    public:
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Time::fixedDeltaTime = 0.02f;
    Frames(60);  // one second
    // One second in steps of 0.02 s is 50 steps; the tolerance of one allows for rounding where
    // frames and steps meet.
    EXPECT_NEAR(c->n, 50, 1);
    Time::timeScale = 0.f;
    int before = c->n;
    Frames(60);
    EXPECT_EQ(c->n, before);
    EXPECT_GT(Time::unscaledTime, 1.9);
}

TEST_F(RoutinesTest, WaitKindsAndChildRoutines) {
    std::vector<std::string> log;
    int frame = 0;
    bool flag = false;
    auto child = [&]() -> Routine {
        log.push_back("child");
        co_await NextFrame();
        log.push_back("child-done");
    };
    auto main = [&]() -> Routine {
        log.push_back("start");  // runs at once, up to the first wait
        co_await NextFrame();
        log.push_back("next-frame");
        co_await WaitForFixedUpdate();
        log.push_back("fixed");
        co_await WaitForEndOfFrame();
        log.push_back("end-of-frame");
        // The parent resumes only when the child has run to its end, so "child-done" comes before
        // "after-child".
        co_await child();
        log.push_back("after-child");
        co_await WaitUntil([&] { return flag; });
        log.push_back("condition");
    };
    StartCoroutine(owner(), main());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    for (; frame < 5; ++frame) Frames(1);
    // Five frames are enough for the earlier waits, and the routine is now held by the condition
    // alone.
    EXPECT_EQ(log.back(), "after-child");
    flag = true;
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next-frame", "fixed", "end-of-frame",
                                             "child", "child-done", "after-child", "condition"}));
    EXPECT_EQ(routines::Count(), 0);
}

TEST_F(RoutinesTest, ANamedConditionMayOwnWhatItWatches) {
    auto flag = std::make_shared<bool>(false);
    std::weak_ptr<bool> watch = flag;
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's own
    // frame, so the routine shares ownership of the flag.
    auto r = [](std::shared_ptr<bool> f) -> Routine {
        WaitUntil until([f] { return *f; });
        co_await until;
    };
    StartCoroutine(owner(), r(flag));
    Frames(2);
    *flag = true;
    flag.reset();  // only the routine holds it now
    EXPECT_FALSE(watch.expired());
    Frames(1);
    EXPECT_EQ(routines::Count(), 0);
    EXPECT_TRUE(watch.expired());  // released exactly once (ASan would report a second release)
}

TEST_F(RoutinesTest, RoutinesEndWithTheirOwner) {
    int ticks = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    // Stop-all.
    StartCoroutine(owner(), loop());
    Frames(2);
    owner()->StopAllCoroutines();
    int at = ticks;
    Frames(2);
    EXPECT_EQ(ticks, at);
    // A routine that switches its own object off ends at that wait.
    auto selfStop = [&]() -> Routine {
        co_await NextFrame();
        owner()->gameObject()->SetActive(false);
        co_await NextFrame();
        // A marker: if the routine were resumed after switching its object off, ticks would turn
        // negative and the check below would fail.
        ticks = -1000;
    };
    StartCoroutine(owner(), selfStop());
    Frames(3);
    EXPECT_GE(ticks, 0);
    // Destruction.
    owner()->gameObject()->SetActive(true);
    // The object had to be switched on again first, since a routine started on an inactive one
    // does not run.
    auto id = StartCoroutine(owner(), loop());
    EXPECT_TRUE(id.running());
    GameObject::Destroy(owner()->gameObject());
    Frames(1);
    // Read after the frame in which the object goes, as the loop may still tick during it.
    at = ticks;
    Frames(2);
    EXPECT_EQ(ticks, at);
    // The id can still be asked after its owner is destroyed.
    EXPECT_FALSE(id.running());
    EXPECT_EQ(routines::Count(), 0);
}

// Routines end with their object's deactivation, so one started on an object that is
// switched off (itself, or under a parent that is) never runs at all, not even to its
// first wait, and switching the object on later does not start it.
TEST_F(RoutinesTest, ARoutineStartedOnAnInactiveObjectNeverRuns) {
    auto* parent = GameObject::Create("parent");
    auto* underOff = GameObject::Create("child", parent->transform())->AddComponent<Component>();
    // The two components cover both ways to be inactive: `underOff` is on itself but has a parent
    // that is off, while `off` is switched off directly.
    auto* off = GameObject::Create("off")->AddComponent<Component>();
    parent->SetActive(false);
    off->gameObject()->SetActive(false);
    for (Component* c : {underOff, off}) {
        int steps = 0;
        auto count = [&]() -> Routine {
            for (;;) {
                ++steps;
                co_await NextFrame();
            }
        };
        RoutineId id = StartCoroutine(c, count());
        EXPECT_FALSE(id.running()) << c->gameObject()->name();
        Frames(2);
        // Both switches are needed to make `underOff` active; a start that was merely postponed
        // would show in `steps` after the next frames.
        c->gameObject()->SetActive(true);
        parent->SetActive(true);
        Frames(2);
        EXPECT_EQ(steps, 0) << c->gameObject()->name();
        EXPECT_EQ(routines::Count(), 0) << c->gameObject()->name();
        c->StopAllCoroutines();  // (a routine that did start must not outlive `steps`)
    }
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<int> a;
    // The integer range leaves out its upper bound, so the results are 3, 4 or 5.
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(3, 6));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(3, 6), a[static_cast<size_t>(i)]);
    for (int v : a) {
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
    }
    // Equal bounds leave no number to pick, and the bound itself is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        // Unlike the integer form, the float form may return its upper bound.
        EXPECT_LE(f, 1.f);
    }
}
