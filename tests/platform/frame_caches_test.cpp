// Values the frame keeps between calls instead of making afresh: the UI's
// drawing order, a camera's view-projection and the hierarchy's order after a
// sibling move. Each must read as a fresh computation would.
#include <string>
#include <vector>

#include "platform/scene/render_data.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {
class FrameCachesTest : public EngineTest {};

GameObject* UiNode(const std::string& name, Transform* parent, bool canvas, int order = 0) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    if (canvas) go->AddComponent<Canvas>()->sortingOrder = order;
    return go;
}

std::vector<std::string> UiNames() {
    std::vector<std::string> out;
    for (auto* go : UiDrawOrder()) out.push_back(go->name());
    return out;
}
}  // namespace

TEST_F(FrameCachesTest, UiOrderSortsRootCanvasesAndKeepsEachTreeInHierarchyOrder) {
    // A canvas under a plain object is a root; one under UI is part of its tree;
    // a rect with no canvas above it is a root of order 0; ties keep hierarchy order.
    auto* world = GameObject::Create("world");
    auto* hud = UiNode("hud", world->transform(), true, 5);
    UiNode("hudButton", hud->transform(), false);
    auto* menu = UiNode("menu", nullptr, true, 0);
    auto* panel = UiNode("panel", menu->transform(), false);
    UiNode("inner", panel->transform(), true, -10);
    auto* holder = GameObject::Create("holder");
    UiNode("hidden", holder->transform(), true, -5);
    holder->SetActive(false);
    auto* loose = GameObject::Create("loose");
    UiNode("badge", loose->transform(), false);
    UiNode("late", nullptr, true, 0);
    Frames(1);

    using Names = std::vector<std::string>;
    EXPECT_EQ(UiNames(), (Names{"menu", "panel", "inner", "badge", "late", "hud", "hudButton"}));

    holder->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(UiNames(), (Names{"hidden", "menu", "badge", "late", "hud", "hudButton"}));

    GameObject::Destroy(menu);  // on its way out: gone from the order at once
    EXPECT_EQ(UiNames(), (Names{"hidden", "badge", "late", "hud", "hudButton"}));
}

TEST_F(FrameCachesTest, CameraProjectionFollowsEveryChangeItIsMadeFrom) {
    auto* rig = GameObject::Create("rig");
    auto* cam = GameObject::Create("cam", rig->transform())->AddComponent<Camera>();
    cam->transform()->setLocalPosition({0, 1, -2});
    // A camera at the same world pose with nothing above it, made afresh for each check.
    auto fresh = [&](const Vec3& world, float w, float h) {
        auto* go = GameObject::Create("fresh");
        go->transform()->setPosition(cam->transform()->position());
        go->transform()->setRotation(cam->transform()->rotation());
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = cam->fieldOfView;
        c->nearClip = cam->nearClip;
        c->farClip = cam->farClip;
        Vec3 p = c->WorldToScreenPoint(world, w, h);
        GameObject::Destroy(go);
        return p;
    };
    const Vec3 target(0.3f, 1.2f, 4.f);
    struct Case {
        const char* change;
        void (*apply)(Camera*, GameObject* rig);
        float w, h;
    };
    const Case cases[] = {
        {"nothing", [](Camera*, GameObject*) {}, 540, 960},
        {"the rig moves",
         [](Camera*, GameObject* r) {
             r->transform()->setPosition({1, 0, 0});
         },
         540, 960},
        {"the rig turns",
         [](Camera*, GameObject* r) {
             r->transform()->setEulerAngles({0, 20, 0});
         },
         540, 960},
        {"the camera turns",
         [](Camera* c, GameObject*) {
             c->transform()->setLocalEulerAngles({10, 0, 0});
         },
         540, 960},
        {"the field of view", [](Camera* c, GameObject*) { c->fieldOfView = 40; }, 540, 960},
        {"the clip planes", [](Camera* c, GameObject*) { c->nearClip = 0.5f; }, 540, 960},
        {"the screen's shape", [](Camera*, GameObject*) {}, 1080, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(cam, rig);
        Vec3 got = cam->WorldToScreenPoint(target, c.w, c.h);
        Vec3 want = fresh(target, c.w, c.h);
        EXPECT_NEAR(got.x, want.x, 1e-2f);
        EXPECT_NEAR(got.y, want.y, 1e-2f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
}

TEST_F(FrameCachesTest, SiblingMovesReorderOnlyWhenThePlaceChanges) {
    struct Case {
        int from, to, at;  // index before, index asked for, index after
        bool reordered;
    };
    const Case cases[] = {
        {0, 0, 0, false}, {2, 2, 2, false}, {2, 9, 2, false}, {0, -3, 0, false},
        {0, 2, 2, true},  {2, 0, 0, true},  {1, 9, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Engine::Get().Reset();
        auto* root = GameObject::Create("root");
        std::vector<GameObject*> kids;
        for (const char* n : {"a", "b", "c"})
            kids.push_back(GameObject::Create(n, root->transform()));
        Transform* moved = kids[static_cast<size_t>(c.from)]->transform();
        Engine& e = Engine::Get();
        const std::vector<GameObject*> before = e.HierarchyOrder();
        unsigned serial = e.structureSerial();
        moved->SetSiblingIndex(c.to);
        EXPECT_EQ(moved->GetSiblingIndex(), c.at);
        EXPECT_EQ(e.structureSerial() != serial, c.reordered);
        const std::vector<GameObject*>& after = e.HierarchyOrder();
        EXPECT_EQ(after[static_cast<size_t>(c.at) + 1], moved->gameObject());
        if (!c.reordered) EXPECT_EQ(after, before);
    }
}
