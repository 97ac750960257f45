// The engine calls each update phase from a list it keeps between frames; these
// cases change the scene in the middle of a phase and check that every phase
// still calls exactly the components, and in the order, that the hierarchy of
// the moment the phase began gives.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {
std::vector<std::string> g_calls;

// Logs its Update; an optional action runs inside it.
class Updater : public Component {
public:
    std::string id;
    std::function<void()> during;
    void Update() override {
        g_calls.push_back(id);
        if (during) std::exchange(during, nullptr)();
    }
};

// Has only a late phase: it must not be dropped from that list for lacking Update.
class LateOnly : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};

class PhaseListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
    static Updater* Make(const std::string& id, Transform* parent = nullptr) {
        auto* u = GameObject::Create(id, parent)->AddComponent<Updater>();
        u->id = id;
        return u;
    }
    static std::vector<std::string> OneFrame() {
        g_calls.clear();
        Frames(1);
        return g_calls;
    }
};

using Calls = std::vector<std::string>;
}  // namespace

TEST_F(PhaseListTest, ChangesDuringAnUpdateTakeEffectInTheNextOne) {
    struct Trio {
        Updater *a, *b, *c;
    };
    struct Case {
        const char* what;
        std::function<void(Trio)> before;  // after the first frame, outside any phase
        std::function<void(Trio)> during;  // inside a's Update, which runs first
        Calls sameFrame, nextFrame;
    };
    auto none = [](Trio) {};
    const Case cases[] = {
        {"a new object waits for the next frame",
         none,
         [](Trio) { Make("d"); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a component added to an existing object waits too",
         none,
         [](Trio t) { t.b->gameObject()->AddComponent<Updater>()->id = "b2"; },
         {"a", "b", "c"},
         {"a", "b", "b2", "c"}},
        {"an object switched off is skipped at once",
         none,
         [](Trio t) { t.b->gameObject()->SetActive(false); },
         {"a", "c"},
         {"a", "c"}},
        {"an object switched on again is called from the next frame",
         [](Trio t) { t.b->gameObject()->SetActive(false); },
         [](Trio t) { t.b->gameObject()->SetActive(true); },
         {"a", "c"},
         {"a", "b", "c"}},
        {"off and on again within the phase: active when the phase began",
         none,
         [](Trio t) {
             t.b->gameObject()->SetActive(false);
             t.b->gameObject()->SetActive(true);
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a disabled component is skipped",
         none,
         [](Trio t) { t.c->setEnabled(false); },
         {"a", "b"},
         {"a", "b"}},
        {"re-parenting reorders from the next frame",
         none,
         [](Trio t) { t.c->transform()->SetParent(t.a->transform()); },
         {"a", "b", "c"},
         {"a", "c", "b"}},
        {"destruction waits for the end of the frame",
         none,
         [](Trio t) { GameObject::Destroy(t.b->gameObject()); },
         {"a", "b", "c"},
         {"a", "c"}},
    };
    for (const Case& k : cases) {
        Engine::Get().Reset();
        Trio t{Make("a"), Make("b"), Make("c")};
        Frames(1);
        k.before(t);
        t.a->during = [&k, t] { k.during(t); };
        EXPECT_EQ(OneFrame(), k.sameFrame) << k.what;
        EXPECT_EQ(OneFrame(), k.nextFrame) << k.what;
    }
}

TEST_F(PhaseListTest, AComponentWithoutUpdateKeepsItsOtherPhasesAndScenesStartClean) {
    auto* holder = GameObject::Create("holder");
    auto* late = holder->AddComponent<LateOnly>();
    Frames(3);
    EXPECT_EQ(late->late, 3);

    // A persistent object's components go on across a scene load; the old scene's are gone.
    GameObject::DontDestroyOnLoad(holder);
    Make("old");
    SceneManager::Register("Next", [] { Make("new"); });
    Frames(1);
    ASSERT_TRUE(SceneManager::LoadScene("Next"));
    Frames(1);  // the load happens at the end of this frame
    EXPECT_EQ(OneFrame(), (Calls{"new"}));
    EXPECT_EQ(late->late, 6);
}
