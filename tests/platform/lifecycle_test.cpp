/*
 * Builds small object trees, runs them for a number of frames and checks when component callbacks
 * fire, how switching off and destruction spread through a tree, and that kept world values and
 * name look-ups follow each change at once. Probe components append to one shared log, and the
 * ordering tests compare that log with an exact sequence. The fixture empties the log before each
 * test, and a test empties it again midway to look at a single step. Destruction and scene changes
 * complete only when a frame runs, so checks made before and after Frames see different states.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {
std::vector<std::string> g_log;

// Logs each callback as its id, a dot and the callback's name. The id is read when the callback
// runs, so an entry made before a test assigns one carries the default p.
class Probe : public Component {
public:
    std::string id = "p";
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The log is a global that outlives a test; without this the exact comparisons would also
        // see the previous test's entries.
        g_log.clear();
    }
};
}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsCallbacksInEngineOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    // The expected log holds exactly one FixedUpdate for the one frame, so the fixed step is set
    // here and not left to a default.
    Time::fixedDeltaTime = 1.f / 60.f;
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate",
                                               "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeAwakeAndParentsComeFirst) {
    Resources::Register("Prefabs/Pair", [] {
        auto* parent = GameObject::Create("parent");
        auto* child = GameObject::Create("child", parent->transform());
        // The child's probe is added before the parent's, yet the parent must wake first: the
        // order comes from the hierarchy, not from the order of adding.
        child->AddComponent<Probe>()->id = "child";
        parent->AddComponent<Probe>()->id = "parent";
        return parent;
    });
    Instantiate(Resources::Load("Prefabs/Pair"));
    // The exact match also shows that building the template logs nothing under the default id, and
    // that Start does not run before a frame does.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake",
                                               "child.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenFirstAndStopsRoutines) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->AddComponent<Probe>()->id = "parent";
    auto* c = child->AddComponent<Probe>();
    c->id = "child";
    int ticks = 0;
    // A coroutine lambda reaches its captures through the closure object, so the closure is held
    // in a named variable that outlives the frames run below. Calling a temporary lambda would
    // leave the routine with a dangling closure.
    auto tick = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    // The routine belongs to the child's component although the parent is what gets switched off,
    // so stopping has to reach down the tree.
    StartCoroutine(c, tick());
    Frames(2);
    // A snapshot keeps the check independent of how many ticks the first two frames gave.
    int before = ticks;
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the parent's own flag was cleared. The child keeps its flag, which is why it comes back
    // below without being switched on itself.
    EXPECT_TRUE(child->activeSelf());
    Frames(3);
    EXPECT_EQ(ticks, before);
    g_log.clear();
    parent->SetActive(true);
    // Awake and Start happen once in a component's life.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.OnEnable", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    auto* go = GameObject::Create("doomed");
    auto* child = GameObject::Create("kid", go->transform());
    auto* p = go->AddComponent<Probe>();
    child->AddComponent<Probe>()->id = "kid";
    Handle<GameObject> hgo = go;
    Handle<Probe> hp = p;
    Handle<GameObject> hkid = child;

    // Destroys its target from inside Update, then looks at the handle in the same call: it must
    // still resolve, with the object merely marked as pending. The handle is empty in later
    // frames, hence the early return.
    class Killer : public Component {
    public:
        Handle<GameObject> target;
        bool sawAlive = false;
        void Update() override {
            if (!target) return;
            GameObject::Destroy(target.get());
            sawAlive = static_cast<bool>(target) && target->destroyPending();
        }
    };
    auto* k = GameObject::Create("killer")->AddComponent<Killer>();
    k->target = go;
    Frames(1);
    EXPECT_TRUE(k->sawAlive);
    EXPECT_FALSE(hgo);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hkid);
    // Children go first on the way out.
    std::vector<std::string> tail(g_log.end() - 4, g_log.end());
    // Only the last four entries matter, as the log also holds the earlier callbacks. The whole
    // tree is disabled before the first OnDestroy; it is not finished object by object.
    EXPECT_EQ(tail, (std::vector<std::string>{"kid.OnDisable", "p.OnDisable", "kid.OnDestroy",
                                              "p.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

TEST_F(LifecycleTest, HierarchyQueries) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* c = GameObject::Create("c", a->transform());
    c->setTag("ring");
    c->AddComponent<Probe>();
    EXPECT_EQ(root->transform()->Find("a/c"), c->transform());
    EXPECT_EQ(GameObject::FindWithTag("ring"), c);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), c->GetComponent<Probe>());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
    a->transform()->SetAsLastSibling();
    // Moving a to the end shifts b down to index 0.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    a->SetActive(false);
    // The object c is still switched on itself; it is hidden from the search by name because its
    // parent is off.
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    EXPECT_NE(root->transform()->Find("a/c"), nullptr);  // child lookup sees inactive objects
}

TEST_F(LifecycleTest, TransformsConvertBetweenLocalAndWorld) {
    auto* p = GameObject::Create("p");
    p->transform()->setPosition({1, 2, 3});
    p->transform()->setLocalRotation(Euler(0, 90, 0));
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->setLocalPosition({0, 0, -2});
    Vec3 w = c->transform()->position();
    // A turn of 90 degrees about y carries local +z to world +x, so (0, 0, -2) becomes (-2, 0, 0);
    // adding the parent's (1, 2, 3) gives (-1, 2, 3).
    EXPECT_NEAR(w.x, -1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    Vec3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.z, -2, 1e-5);
    // Passing true keeps the world pose, so the local position is rewritten. Keeping the local (0,
    // 0, -2) instead would put x at 0.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, -1, 1e-5);
    auto* e = GameObject::Create("e");
    e->transform()->LookAt({0, 0, 5});
    EXPECT_NEAR(e->transform()->forward().z, 1, 1e-5);
    e->transform()->LookAt({5, 0, 0});
    EXPECT_NEAR(e->transform()->forward().x, 1, 1e-5);
    EXPECT_NEAR(e->transform()->eulerAngles().y, 90, 1e-3);
}

// World values are kept between reads: every change above a transform must
// show in them at once, equal to the values made afresh from the local poses.
TEST_F(LifecycleTest, WorldValuesFollowEveryChangeAboveThem) {
    // As the world matrix was made before it was kept: the parent's, times the local one.
    std::function<Mat4(const Transform*)> fresh = [&](const Transform* t) {
        // Scale applies first, then rotation, then translation. The order of the factors matters
        // for the exact comparison below as well as for the geometry.
        Mat4 m = glm::translate(Mat4(1.f), t->localPosition()) *
                 glm::mat4_cast(t->localRotation()) * glm::scale(Mat4(1.f), t->localScale());
        return t->parent() ? fresh(t->parent()) * m : m;
    };
    std::function<Quat(const Transform*)> freshRotation = [&](const Transform* t) {
        // Rotations are combined as quaternions and normalized at each level instead of being
        // taken from the matrix, which uneven scale above a turned child would shear.
        return t->parent() ? glm::normalize(freshRotation(t->parent()) * t->localRotation())
                           : t->localRotation();
    };
    struct Case {
        const char* name;
        std::function<void(Transform* top, Transform* mid, Transform* leaf, Transform* other)>
            change;
    };
    const std::vector<Case> cases = {
        {"top moved",
         [](Transform* t, Transform*, Transform*, Transform*) {
             t->setLocalPosition({4, -1, 2});
         }},
        {"top turned", [](Transform* t, Transform*, Transform*,
                          Transform*) { t->setLocalRotation(Euler(10, 70, -5)); }},
        {"top scaled",
         [](Transform* t, Transform*, Transform*, Transform*) {
             t->setLocalScale({2, 0.5f, 3});
         }},
        {"mid euler",
         [](Transform*, Transform* m, Transform*, Transform*) {
             m->setLocalEulerAngles({0, -40, 15});
         }},
        {"mid world pose",
         [](Transform*, Transform* m, Transform*, Transform*) {
             // These setters take world values, so the stored local pose depends on the turned and
             // moved parent.
             m->setPosition({-3, 2, 1});
             m->setRotation(Euler(30, 0, 0));
         }},
        {"mid re-parented",
         [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, false); }},
        {"mid re-parented, world kept",
         [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, true); }},
        {"leaf to the root",
         [](Transform*, Transform*, Transform* l, Transform*) { l->SetParent(nullptr, false); }},
        {"new parent moved after",
         [](Transform*, Transform* m, Transform*, Transform* o) {
             // The later move must reach the leaf through its new ancestor, so marking values
             // stale only at the moment of re-parenting would not be enough.
             m->SetParent(o, false);
             o->setLocalPosition({0, 9, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own chain of top, mid and leaf, with other as a separate root
        // to move things under.
        auto* top = GameObject::Create("top");
        top->transform()->setLocalPosition({1, 2, 3});
        top->transform()->setLocalRotation(Euler(0, 90, 0));
        auto* mid = GameObject::Create("mid", top->transform());
        mid->transform()->setLocalPosition({0, 1, -2});
        mid->transform()->setLocalScale({1.5f, 1.5f, 1.5f});
        auto* leaf = GameObject::Create("leaf", mid->transform());
        leaf->transform()->setLocalPosition({0.25f, 0, 1});
        leaf->transform()->setLocalRotation(Euler(20, 0, 0));
        auto* other = GameObject::Create("other");
        other->transform()->setLocalRotation(Euler(0, 0, 45));
        Transform* l = leaf->transform();
        // Fill every cached value, then change something above.
        (void)l->localToWorldMatrix();
        (void)l->worldToLocalMatrix();
        (void)l->rotation();
        (void)l->position();
        c.change(top->transform(), mid->transform(), l, other->transform());
        // Bit for bit: the same arithmetic, so kept values change no result.
        Mat4 want = fresh(l);
        EXPECT_EQ(l->localToWorldMatrix(), want);
        EXPECT_EQ(l->worldToLocalMatrix(), glm::inverse(want));
        EXPECT_EQ(l->rotation(), freshRotation(l));
        // The w of 1 lets the parent's translation count. A root returns its local position
        // untouched.
        EXPECT_EQ(l->position(), l->parent()
                                     ? Vec3(fresh(l->parent()) * Vec4(l->localPosition(), 1.f))
                                     : l->localPosition());
        for (auto* go : {top, other}) GameObject::Destroy(go);
        // Destroying a root takes its children along, so the leaf needs its own call only when it
        // has left both trees. Destruction is still pending here, so the parent links can still be
        // asked.
        if (!l->IsChildOf(top->transform()) && !l->IsChildOf(other->transform()))
            GameObject::Destroy(leaf);
        Frames(1);
    }
}

// Look-ups by name use a list kept between changes of the hierarchy: objects
// made, destroyed or moved in the same frame are seen at once.
TEST_F(LifecycleTest, FindSeesChangesWithinTheFrame) {
    auto* a = GameObject::Create("a");
    EXPECT_EQ(GameObject::Find("a"), a);
    // This miss is asked for on purpose: the list it used must not hide the b created next.
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    auto* b = GameObject::Create("b", a->transform());
    EXPECT_EQ(GameObject::Find("b"), b);
    GameObject::Destroy(a);
    EXPECT_EQ(GameObject::Find("a"), nullptr);  // on its way out, with its children
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* c = GameObject::Create("c");
    EXPECT_EQ(GameObject::Find("c"), c);
    // Nothing about c itself changes; moving under an inactive parent is enough to hide it, and
    // moving out shows it again.
    c->transform()->SetParent(off->transform());
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    c->transform()->SetParent(nullptr);
    EXPECT_EQ(GameObject::Find("c"), c);
    // A rename leaves the tree's shape alone but must still reach the look-up, under both the old
    // name and the new one.
    c->setName("renamed");
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    EXPECT_EQ(GameObject::Find("renamed"), c);
    auto* twin = GameObject::Create("renamed");  // the first in hierarchy order wins
    EXPECT_EQ(GameObject::Find("renamed"), c);
    c->SetActive(false);
    // With the first match switched off, the search goes on to the next object of that name.
    EXPECT_EQ(GameObject::Find("renamed"), twin);
    c->SetActive(true);
    c->setName("c");
    // The earlier checks ran while a and b were only marked for destruction; this frame removes
    // them, and c must still be found.
    Frames(1);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(GameObject::Find("c"), c);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndHoldsAsyncAtNinetyPercent) {
    SceneManager::Register("A", [] { GameObject::Create("inA")->AddComponent<Probe>()->id = "a"; });
    SceneManager::Register("B", [] { GameObject::Create("inB"); });
    // Work a scene asks for when its asynchronous load begins: not for a plain load.
    static std::vector<std::string> preloads;  // static: the engine keeps the hooks
    preloads.clear();
    SceneManager::SetPreload("A", [] { preloads.push_back("A"); });
    SceneManager::SetPreload("B", [] { preloads.push_back("B"); });
    auto* keep = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keep);
    ASSERT_TRUE(SceneManager::LoadScene("A"));
    Frames(1);
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    // An unregistered name is refused, and the current scene stays as it is.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));

    EXPECT_TRUE(preloads.empty());
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    EXPECT_EQ(preloads, std::vector<std::string>{"B"});  // at once, while B is not built yet
    EXPECT_EQ(GameObject::Find("inB"), nullptr);
    // With activation held back, progress stops at 0.9 and scene A stays loaded however many
    // frames pass. Once it is allowed, the next frame makes the switch.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    // Still a single entry: activating the scene does not run the hook a second time.
    EXPECT_EQ(preloads, std::vector<std::string>{"B"});
    // The hooks would otherwise stay registered after this test and keep writing to its list.
    SceneManager::SetPreload("A", nullptr);
    SceneManager::SetPreload("B", nullptr);
}
