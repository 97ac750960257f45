// The paged horizontal scroll view driven by a finger through the event system.
#include "platform/ui/page_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

class PageViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::width = 640;  // one screen pixel per canvas unit
        Screen::height = 960;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        GameObject* row = GameObject::Create("Row", canvas->transform());
        auto* rt = row->AddComponent<RectTransform>();
        rt->sizeDelta = {400, 300};  // centred at (320, 480)
        view = row->AddComponent<PageView>();
        std::vector<GameObject*> pages;
        for (int i = 0; i < 3; ++i) {
            GameObject* p = GameObject::Create("Page" + std::to_string(i));
            p->AddComponent<RectTransform>()->sizeDelta = {380, 280};
            p->AddComponent<Image>();
            auto* b = p->AddComponent<Button>();
            b->onClick.Subscribe([this, i] { clicks.push_back(i); }).Detach();
            pages.push_back(p);
        }
        view->SetPages(pages);
        changes_ = view->onPageChanged.Subscribe([this](int i) { changes.push_back(i); });
        Frames(2);
    }
    /// A finger from (x, 480) moved by dx over `frames` frames, then lifted.
    void Drag(float x, float dx, int frames) {
        Input::Queue(Input::Kind::Down, {x, 480});
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Input::Queue(Input::Kind::Move, {x + dx * static_cast<float>(i) / frames, 480});
            Frames(1);
        }
        Input::Queue(Input::Kind::Up, {x + dx, 480});
        Frames(1);
    }
    void Settle() { Frames(60); }

    PageView* view = nullptr;
    std::vector<int> changes, clicks;
    Connection changes_;
};

TEST_F(PageViewTest, PagesLieSideBySideAndADragSnapsToTheNearest) {
    struct Case {
        float dx;
        int frames;
        int page;
    } cases[] = {
        {-150.f, 40, 0},  // slow and short of half a page: back
        {-250.f, 40, 1},  // slow, past half a page: the next
        {-500.f, 90, 2},  // slowly over more than a page
        {-300.f, 40, 2},  // past the last page: stays on it
        {450.f, 90, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        Drag(320.f, k.dx, k.frames);
        Settle();
        EXPECT_EQ(view->currentPage(), k.page);
        EXPECT_FLOAT_EQ(view->offset(), -400.f * static_cast<float>(k.page));
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(clicks.empty());  // a drag is not a tap
}

TEST_F(PageViewTest, AFlickGoesOnePageWhateverItsLength) {
    Drag(320.f, -60.f, 3);
    Settle();
    EXPECT_EQ(view->currentPage(), 1);
    Drag(320.f, -390.f, 4);  // fast and nearly a page: still one page on
    Settle();
    EXPECT_EQ(view->currentPage(), 2);
    Drag(320.f, 60.f, 3);
    Settle();
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));
}

TEST_F(PageViewTest, ATapClicksThePageUnderTheFingerAndGoToPageSlidesThere) {
    Drag(320.f, 0.f, 2);
    EXPECT_EQ(clicks, std::vector<int>{0});
    view->GoToPage(2);
    EXPECT_EQ(changes, std::vector<int>{2});
    Settle();
    EXPECT_FLOAT_EQ(view->offset(), -800.f);
    Drag(320.f, 0.f, 2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
    view->GoToPage(7, true);  // clamped; already there: no change reported
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    // A press outside the row neither drags nor clicks it.
    Drag(20.f, -300.f, 40);
    Settle();
    EXPECT_EQ(view->currentPage(), 2);
}

}  // namespace
