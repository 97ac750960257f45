// Screen-to-canvas conversion and pointer routing to UI elements (no display needed).
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

struct ScreenCase {
    int w, h;
    Vec2 screen;
    Vec2 canvas;
};

TEST(ScreenToCanvas, FitsTheDesignSizeAndGrowsAlongTheLongerSide) {
    const ScreenCase cases[] = {
        // Portrait phone narrower than the design: width matches, canvas is taller.
        {540, 960, {540, 960}, {640, 960 * 640.f / 540}},
        {540, 960, {270, 0}, {320, 0}},
        // The design size itself and twice it: one to one, then halved.
        {640, 960, {320, 480}, {320, 480}},
        {1280, 1920, {1280, 1920}, {640, 960}},
        // Landscape: height matches, canvas is wider.
        {1920, 1080, {1920, 1080}, {1920 * 960.f / 1080, 960}},
    };
    for (const auto& c : cases) {
        Screen::width = c.w;
        Screen::height = c.h;
        Vec2 got = ScreenToCanvasPoint(c.screen);
        EXPECT_NEAR(got.x, c.canvas.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(got.y, c.canvas.y, 0.01f) << c.w << "x" << c.h;
        Vec2 back = Canvas::CanvasToScreen(got);
        EXPECT_NEAR(back.x, c.screen.x, 0.01f);
        EXPECT_NEAR(back.y, c.screen.y, 0.01f);
    }
    Screen::width = 540;
    Screen::height = 960;
}

class PointerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::width = 640;  // one screen pixel per canvas unit
        Screen::height = 960;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas_ = MakeCanvas("Canvas", 0);
    }

    static GameObject* MakeCanvas(const std::string& name, int order) {
        auto* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        return go;
    }
    // A 100 x 100 element centred at (x, y) on the design canvas.
    static GameObject* Element(const std::string& name, Transform* parent, Vec2 centre,
                               Vec2 size = {100, 100}) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->SetRect(centre, size);
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(const std::string& name, Vec2 centre, int* clicks,
                       Transform* parent = nullptr) {
        auto* go = Element(name, parent ? parent : canvas_->transform(), centre);
        auto* b = go->AddComponent<Button>();
        conns_.push_back(b->onClick.Subscribe([clicks] { ++*clicks; }));
        return b;
    }
    static void Tap(Vec2 down, Vec2 up) {
        Input::Queue(Input::Kind::Down, down);
        Frames(2);
        Input::Queue(Input::Kind::Move, up);
        Input::Queue(Input::Kind::Up, up);
        Frames(2);
    }

    GameObject* canvas_ = nullptr;
    std::vector<Connection> conns_;
};

TEST_F(PointerTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    int a = 0, b = 0;
    MakeButton("A", {100, 100}, &a);
    MakeButton("B", {300, 100}, &b);
    Frames(1);
    Tap({100, 100}, {110, 90});
    EXPECT_EQ(a, 1);
    Tap({100, 100}, {300, 100});  // slid from A to B
    Tap({300, 300}, {300, 100});  // pressed on nothing
    Tap({100, 100}, {100, 400});  // released outside
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(PointerTest, TopmostElementTakesThePress) {
    int under = 0, over = 0, shielded = 0;
    // A later canvas with a higher sorting order is drawn, and hit, first,
    // even though it comes first in the hierarchy.
    auto* top = MakeCanvas("Top", 5);
    auto* bottom = MakeCanvas("Bottom", 0);
    MakeButton("Under", {100, 100}, &under, bottom->transform());
    MakeButton("Over", {100, 100}, &over, top->transform());
    // An opaque image drawn above a button shields it; a transparent one does not.
    MakeButton("Shielded", {400, 400}, &shielded);
    Element("Cover", canvas_->transform(), {400, 400});
    Frames(1);
    Tap({100, 100}, {100, 100});
    Tap({400, 400}, {400, 400});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(shielded, 0);
    GameObject::Find("Cover")->GetComponent<Image>()->color.a = 0;
    Tap({400, 400}, {400, 400});
    EXPECT_EQ(shielded, 1);
}

TEST_F(PointerTest, NonInteractableAndHiddenButtonsDoNotClick) {
    int n = 0;
    Button* b = MakeButton("A", {100, 100}, &n);
    Frames(1);
    b->interactable = false;
    Tap({100, 100}, {100, 100});
    b->interactable = true;
    auto* group = canvas_->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({100, 100}, {100, 100});
    group->interactable = true;
    b->gameObject()->SetActive(false);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(n, 0);
    b->gameObject()->SetActive(true);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(n, 1);
}

TEST_F(PointerTest, TogglesFlipAndSlidersFollowThePointer) {
    auto* tg = Element("Toggle", canvas_->transform(), {100, 100})->AddComponent<Toggle>();
    int changes = 0;
    conns_.push_back(tg->onValueChanged.Subscribe([&](bool) { ++changes; }));
    auto* sgo = Element("Slider", canvas_->transform(), {320, 500}, {200, 40});
    auto* sl = sgo->AddComponent<Slider>();
    sl->minValue = 0;
    sl->maxValue = 10;
    Frames(1);
    Tap({100, 100}, {100, 100});
    EXPECT_FALSE(tg->isOn());
    EXPECT_EQ(changes, 1);
    Input::Queue(Input::Kind::Down, {270, 500});  // a quarter along
    Frames(1);
    EXPECT_NEAR(sl->value(), 2.5f, 1e-3f);
    Input::Queue(Input::Kind::Move, {1000, 500});  // past the end: clamped
    Frames(1);
    EXPECT_NEAR(sl->value(), 10.f, 1e-3f);
    Input::Queue(Input::Kind::Up, {1000, 500});
    Frames(1);
}

// A 0/1 switch: a tap flips it wherever it lands (the end it is at, the middle), and its
// knob stands at the end the value says.
TEST_F(PointerTest, ASwitchFlipsOnATapAnywhereAndItsKnobFollows) {
    auto* sgo = Element("Switch", canvas_->transform(), {320, 500}, {140, 60});
    auto* sw = sgo->AddComponent<Slider>();
    sw->wholeNumbers = true;
    sw->flipOnTap = true;
    auto* knob = Element("Knob", sgo->transform(), {0, 0}, {54, 54});
    knob->GetComponent<Image>()->raycastTarget = false;
    sw->handleRect = knob->GetComponent<RectTransform>();
    sw->SetValueWithoutNotify(1.f);
    EXPECT_GT(sw->handleRect->anchoredPosition.x, 0.f);
    std::vector<float> seen;
    conns_.push_back(sw->onValueChanged.Subscribe([&](float v) { seen.push_back(v); }));
    Frames(1);
    const Vec2 taps[] = {
        {380, 500}, {380, 500}, {320, 500}, {262, 500}};  // right end, right end, middle, left end
    for (Vec2 t : taps) Tap(t, t);
    EXPECT_EQ(seen, (std::vector<float>{0.f, 1.f, 0.f, 1.f}));
    EXPECT_GT(sw->handleRect->anchoredPosition.x, 0.f);
    sw->SetValueWithoutNotify(0.f);
    EXPECT_LT(sw->handleRect->anchoredPosition.x, 0.f);
    Tap({262, 500}, {600, 500});  // released off the switch: no tap
    EXPECT_EQ(sw->value(), 0.f);
}

TEST_F(PointerTest, ScrollViewClipsAndScrollsItsContent) {
    // A 200-unit viewport showing a 600-unit list of three buttons.
    auto* view = Element("View", canvas_->transform(), {320, 480}, {300, 200});
    auto* sr = view->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content", view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 600};
    sr->content = crt;
    sr->viewport = view->GetComponent<RectTransform>();
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        auto* go = GameObject::Create("Row" + std::to_string(i), content->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->SetRect({0, -100.f - 200.f * i}, {280, 180});
        go->AddComponent<Image>();
        conns_.push_back(
            go->AddComponent<Button>()->onClick.Subscribe([&clicks, i] { ++clicks[i]; }));
    }
    Frames(2);
    // At the top: row 0 fills the viewport; row 1 lies below it, clipped away.
    Vec4 r1 = GameObject::Find("Row1")->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_LT(r1.y + r1.w, 380.f + 1.f);
    Tap({320, 480}, {320, 480});
    Tap({320, r1.y + r1.w * 0.5f}, {320, r1.y + r1.w * 0.5f});
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    // At the bottom: row 2 is in view.
    sr->verticalNormalizedPosition = 0;
    Frames(1);
    Tap({320, 480}, {320, 480});
    EXPECT_EQ(clicks[2], 1);
    // Dragging the list up by 200 units from the top shows row 1; a drag is not a click.
    sr->verticalNormalizedPosition = 1;
    Frames(1);
    Input::Queue(Input::Kind::Down, {320, 420});
    Frames(1);
    Input::Queue(Input::Kind::Move, {320, 520});
    Frames(1);
    Input::Queue(Input::Kind::Move, {320, 620});
    Frames(1);
    Input::Queue(Input::Kind::Up, {320, 620});
    Frames(2);
    EXPECT_NEAR(sr->verticalNormalizedPosition, 0.5f, 0.01f);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    Tap({320, 480}, {320, 480});
    EXPECT_EQ(clicks[1], 1);
}

}  // namespace
