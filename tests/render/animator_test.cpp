// The animator stand-in: open/close panels, one-shot states with events (no display needed).
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Frames(n) steps the engine by sixtieths of a second, so the frame counts below are clip lengths
// times 60, plus a few to get past the end.
class AnimatorTest : public EngineTest {
protected:
    // A UI panel with the open/close machine: 0.2 s open, 0.1 s close.
    Animator* Panel() {
        auto* go = GameObject::Create("Panel");
        go->AddComponent<RectTransform>();
        go->AddComponent<Image>();
        auto* a = go->AddComponent<Animator>();
        a->SetupOpenClose(AnimClip::Pop(0.2f, true), AnimClip::Pop(0.1f, false));
        // One frame runs before the panel is handed over, so each test starts with it at rest in
        // Closed.
        Frames(1);
        return a;
    }
    // Panel() adds no CanvasGroup itself; this relies on the animator's setup having put one on
    // the object.
    static float Alpha(Animator* a) { return a->GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(AnimatorTest, OpenAndCloseGoThroughTheirTransitions) {
    Animator* a = Panel();
    EXPECT_TRUE(a->hasController());
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_NEAR(Alpha(a), 0.f, 1e-4f) << "a closed panel rests in the close clip's end pose";

    a->SetBool("Open", true);
    EXPECT_TRUE(a->IsInTransition()) << "the transition starts at once";
    EXPECT_TRUE(a->GetBool(Animator::StringToHash("Open")));
    Frames(6);  // 0.1 s
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_GT(Alpha(a), 0.3f);
    // 13 frames in all, one more than the 12 that 0.2 s takes, so rounding in the summed frame
    // times cannot leave the transition unfinished.
    Frames(7);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_TRUE(a->IsInState("Opened"));
    EXPECT_NEAR(Alpha(a), 1.f, 1e-4f);
    EXPECT_NEAR(a->transform()->localScale().x, 1.f, 1e-4f);

    a->SetBool("Open", false);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->IsInState("Opened")) << "the old state holds until the transition ends";
    Frames(7);
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_NEAR(Alpha(a), 0.f, 1e-4f);
}

TEST_F(AnimatorTest, ReopeningDuringCloseNeverReachesClosed) {
    Animator* a = Panel();
    a->SetBool("Open", true);
    Frames(15);
    std::vector<std::string> entered;
    // Subscribed only after the first opening has finished, so the list holds just what the close
    // and the reopening enter.
    auto c = a->onStateEntered.Subscribe([&](const std::string& s) { entered.push_back(s); });
    a->SetBool("Open", false);
    // Half of the 6 frames the close takes, so the alpha is caught part way.
    Frames(3);
    float mid = Alpha(a);
    a->SetBool("Open", true);
    // No frame has run since SetBool, so a jump made by the call itself would be seen.
    EXPECT_NEAR(Alpha(a), mid, 1e-4f) << "the reopening starts where the close had got to";
    Frames(15);
    EXPECT_TRUE(a->IsInState("Opened"));
    EXPECT_EQ(entered, std::vector<std::string>{"Opened"});
}

TEST_F(AnimatorTest, SwitchingOnAgainStartsInTheDefaultState) {
    Animator* a = Panel();
    a->SetBool("Open", true);
    Frames(15);
    a->SetBool("Open", false);
    Frames(10);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    // Checked with no frame in between: the state must be right as soon as the object is active
    // again.
    EXPECT_TRUE(a->IsInState("Closed"));
    a->SetBool("Open", true);
    Frames(15);
    EXPECT_TRUE(a->IsInState("Opened"));
}

TEST_F(AnimatorTest, OneShotThrowReportsItsReleaseAndReturns) {
    auto* model = GameObject::Create("Thrower");
    auto* a = model->AddComponent<Animator>();
    // The event sits at the very end of the clip, the same moment the state returns to Idle, and
    // must not be lost to that return.
    a->SetupOneShot("Throw", "Throw", AnimClip::Wait(1.03f).Event(1.03f, "Release"));
    Frames(1);
    EXPECT_TRUE(a->IsInState("Idle"));
    // If the event never fires, -1 stays and the difference below comes out negative, far from
    // 1.03.
    double releasedAt = -1;
    auto c = a->onEvent.Subscribe([&](const std::string& e) {
        if (e == "Release") releasedAt = Time::time;
    });
    double start = Time::time;
    a->SetBool("Throw", true);
    EXPECT_TRUE(a->IsInState("Throw"));
    EXPECT_FALSE(a->GetBool("Throw")) << "the one-shot consumes its parameter";
    // 1.03 s is 61.8 frames, so the release is due on the 62nd, at about 1.033 s; hence the
    // tolerance of one frame below.
    Frames(70);
    EXPECT_NEAR(releasedAt - start, 1.03, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, PausedGameTimeHoldsScaledAnimatorsOnly) {
    Animator* scaled = Panel();
    Animator* real = Panel();
    // Set before time is stopped and before either opens, so this flag is the only difference
    // between the two panels.
    real->useUnscaledTime = true;
    Time::timeScale = 0;
    scaled->SetBool("Open", true);
    real->SetBool("Open", true);
    Frames(20);
    EXPECT_TRUE(scaled->IsInTransition());
    EXPECT_TRUE(real->IsInState("Opened"));
    // The scale is global and would hold up later tests if left at 0. The checks above are
    // EXPECTs, so a failed one still lets the test get here.
    Time::timeScale = 1;
}

TEST_F(AnimatorTest, GameCodeMovingTheObjectSetsANewRest) {
    auto* go = GameObject::Create("Popup");
    auto* rt = go->AddComponent<RectTransform>();
    auto* a = go->AddComponent<Animator>();
    a->SetupOpenClose(AnimClip::Slide(0.2f, {0, -100, 0}, true),
                      AnimClip::Slide(0.2f, {0, -100, 0}, false));
    // The animator has already run once with the old position, so a rest kept from then would pull
    // the popup away from (50, 400) when it opens.
    Frames(1);
    rt->anchoredPosition = {50, 400};  // placed by game code while closed
    a->SetBool("Open", true);
    Frames(20);
    EXPECT_NEAR(rt->anchoredPosition.x, 50.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 400.f, 1e-3f)
        << "where game code put it is where it opens to";
}

}  // namespace
