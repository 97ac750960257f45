#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {
std::vector<std::string> g_log;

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
        g_log.clear();
    }
};
}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsCallbacksInEngineOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    Time::fixedDeltaTime = 1.f / 60.f;
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update",
                                               "p.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeAwakeAndParentsComeFirst) {
    Resources::Register("Prefabs/Pair", [] {
        auto* parent = GameObject::Create("parent");
        auto* child = GameObject::Create("child", parent->transform());
        child->AddComponent<Probe>()->id = "child";
        parent->AddComponent<Probe>()->id = "parent";
        return parent;
    });
    Instantiate(Resources::Load("Prefabs/Pair"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenFirstAndStopsRoutines) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->AddComponent<Probe>()->id = "parent";
    auto* c = child->AddComponent<Probe>();
    c->id = "child";
    int ticks = 0;
    auto tick = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    StartCoroutine(c, tick());
    Frames(2);
    int before = ticks;
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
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
    EXPECT_EQ(tail, (std::vector<std::string>{"kid.OnDisable", "p.OnDisable", "kid.OnDestroy", "p.OnDestroy"}));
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
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    a->SetActive(false);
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
    EXPECT_NEAR(w.x, -1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    Vec3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.z, -2, 1e-5);
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, -1, 1e-5);
    auto* e = GameObject::Create("e");
    e->transform()->LookAt({0, 0, 5});
    EXPECT_NEAR(e->transform()->forward().z, 1, 1e-5);
    e->transform()->LookAt({5, 0, 0});
    EXPECT_NEAR(e->transform()->forward().x, 1, 1e-5);
    EXPECT_NEAR(e->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndHoldsAsyncAtNinetyPercent) {
    SceneManager::Register("A", [] { GameObject::Create("inA")->AddComponent<Probe>()->id = "a"; });
    SceneManager::Register("B", [] { GameObject::Create("inB"); });
    auto* keep = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keep);
    ASSERT_TRUE(SceneManager::LoadScene("A"));
    Frames(1);
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));

    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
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
}
