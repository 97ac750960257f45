/*
 * Plays single tweens through whole engine frames and reads the result back from transforms,
 * widgets and callbacks. A test starts tweens through Tweens, advances time with Step or Frames,
 * and then compares. Frames are mostly 0.125 s, which is exact in binary, so the expected progress
 * is simply frames times 0.125 over the duration. Final values are often compared exactly, while
 * values on the way get a tolerance. Many callbacks write to the test's locals by reference, so
 * those locals must outlive the frames that can still call them.
 */
#include <string>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/widgets.h"
#include "tween/tween_fixture.h"

using namespace eng;

// ---- moving, turning, scaling -------------------------------------------------------

TEST_F(TweenTest, MoveFollowsItsCurveAndLandsExactly) {
    Transform* t = NewTransform("ball", {1, 2, 3});
    int completed = 0, updates = 0;
    Tween tw = Tweens::Move(t, {5, 2, -1}, 1.f)
                   .SetEase(Ease::Linear)
                   .OnUpdate([&] { ++updates; })
                   .OnComplete([&] { ++completed; });
    // Four frames are 0.5 s, half of the linear move: (1, 2, 3) to (5, 2, -1) passes (3, 2, 1).
    Step(4);
    EXPECT_TRUE(Near(t->position(), {3, 2, 1}));
    EXPECT_TRUE(tw.IsPlaying());
    Step(4);
    EXPECT_EQ(t->position(), Vec3(5, 2, -1));  // exact, not merely close
    EXPECT_EQ(completed, 1);
    // One update per frame, the landing frame included.
    EXPECT_EQ(updates, 8);
    EXPECT_FALSE(tw.IsActive());
    Step(10);
    EXPECT_EQ(completed, 1);
    // An ended tween may still be held and called.
    tw.Kill(true);
    tw.Restart();
    // The tween has ended, so the callback added here must not run: a revived tween would add 10
    // to the count.
    tw.SetLoops(3).OnComplete([&] { completed += 10; });
    Step(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EasedMoveUsesTheDefaultCurveUnlessTold) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tweens::LocalMove(a, {1, 0, 0}, 1.f);  // default: OutQuad
    Tweens::LocalMove(b, {1, 0, 0}, 1.f).SetEase(Ease::InCubic);
    // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InCubic gives 0.5 cubed = 0.125.
    Step(4);
    EXPECT_NEAR(a->localPosition().x, 0.75f, 1e-5f);
    EXPECT_NEAR(b->localPosition().x, 0.125f, 1e-5f);
    // A designer's curve may shape it instead.
    Transform* c = NewTransform("c");
    Tweens::LocalMove(c, {1, 0, 0}, 1.f).SetEase(AnimationCurve::Linear(0, 0, 1, 2));
    // The curve runs from 0 to 2, so a quarter of the time gives 0.5. Its value is used as the
    // progress as it stands, not scaled to end at 1.
    Step(2);
    EXPECT_NEAR(c->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, LocalAndWorldMovesUnderAMovedParent) {
    Transform* parent = NewTransform("parent", {10, 0, 0});
    parent->setLocalRotation(Euler(0, 90, 0));
    parent->setLocalScale(Vec3(2.f));
    Transform* child = NewTransform("child");
    child->SetParent(parent, false);
    // World y 4 becomes local y 2, because the parent's scale of 2 is divided out.
    Tweens::Move(child, {10, 4, 0}, 0.5f);
    Step(4);
    EXPECT_TRUE(Near(child->position(), {10, 4, 0}));
    EXPECT_TRUE(Near(child->localPosition(), {0, 2, 0}));
    // Local x 1 is doubled by the parent's scale and turned by its 90 degree yaw on to world -z,
    // which gives (10, 0, -2).
    Tweens::LocalMove(child, {1, 0, 0}, 0.5f);
    Step(4);
    EXPECT_TRUE(Near(child->localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->position(), {10, 0, -2}));
    // This and the next tween run together on one object. Each must write its own axis alone:
    // writing back a whole position remembered from the start would undo the other's progress.
    Tweens::MoveY(child, 7.f, 0.5f);  // one world axis; the others stay
    Tweens::LocalMoveZ(child, 3.f, 0.5f);
    Step(4);
    EXPECT_NEAR(child->position().y, 7.f, 1e-4f);
    EXPECT_NEAR(child->localPosition().z, 3.f, 1e-4f);
    EXPECT_NEAR(child->localPosition().x, 1.f, 1e-4f);
}

TEST_F(TweenTest, RelativeFromAndStartReadWhenTheDelayEnds) {
    Transform* rel = NewTransform("rel", {1, 1, 1});
    Tweens::LocalMove(rel, {0, 2, 0}, 0.5f).SetRelative();
    Transform* from = NewTransform("from", {4, 0, 0});
    // From swaps the ends: the given value becomes the start and the present position (4, 0, 0)
    // the goal.
    Tweens::LocalMove(from, {0, 0, 0}, 0.5f).From();
    EXPECT_EQ(from->localPosition(), Vec3(0, 0, 0));  // jumps to the start at once
    Transform* fromRel = NewTransform("fromRel", {4, 0, 0});
    // With true the start is an offset from the present position: (4, 0, 0) + (0, -1, 0).
    Tweens::LocalMove(fromRel, {0, -1, 0}, 0.5f).From(true);
    EXPECT_EQ(fromRel->localPosition(), Vec3(4, -1, 0));
    Transform* late = NewTransform("late");
    Tweens::LocalMove(late, {0, 0, 1}, 0.5f).SetRelative().SetDelay(0.5f);
    // 0.25 s is still inside the 0.5 s delay.
    Step(2);
    late->setLocalPosition({5, 5, 5});  // moved during the delay: the tween starts from here
    // Eight frames in all cover the delay and the move. The start is read when the delay ends, so
    // the result is (5, 5, 5) + (0, 0, 1).
    Step(6);
    EXPECT_TRUE(Near(rel->localPosition(), {1, 3, 1}));
    EXPECT_TRUE(Near(from->localPosition(), {4, 0, 0}));
    EXPECT_TRUE(Near(fromRel->localPosition(), {4, 0, 0}));
    EXPECT_TRUE(Near(late->localPosition(), {5, 5, 6}));
}

TEST_F(TweenTest, RotationsTakeTheShortWayUnlessRelative) {
    struct Case {
        float fromYaw, toYaw, halfwayYaw;  // halfway read back in -180..180
    };
    const Case cases[] = {
        {350, 10, 0},                         // across 0, not the long way through 180
        {10, 350, 0},     {-90, -180, -135},  // a card flipping on to its back
        {170, -170, 180}, {0, 90, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromYaw);
        Transform* t = NewTransform("r");
        t->setLocalRotation(Euler(0, c.fromYaw, 0));
        Tweens::LocalRotate(t, Vec3(0, c.toYaw, 0), 1.f).SetEase(Ease::Linear);
        Step(4);
        // The difference is wrapped, not the two angles, so that 180 and -180 count as equal. From
        // 170 to -170 the short way is 20 degrees, and half of it lands on 180.
        EXPECT_NEAR(std::abs(WrapAngle(t->localEulerAngles().y - c.halfwayYaw)), 0.f, 0.05f);
        Step(4);
        // Rotations are compared by the angle between them because one orientation can be written
        // with different Euler angles.
        EXPECT_LT(AngleBetween(t->localRotation(), Euler(0, c.toYaw, 0)), 0.01f);
    }
    // Relative turns add angles and may go round more than once.
    Transform* spin = NewTransform("spin");
    // Two full turns end in the starting orientation, so a blend between two orientations would
    // not move at all. Adding angles gives 90 degrees per frame.
    Tweens::LocalRotate(spin, Vec3(0, 720, 0), 1.f).SetEase(Ease::Linear).SetRelative();
    Step(1);  // 90
    EXPECT_NEAR(WrapAngle(spin->localEulerAngles().y), 90.f, 0.05f);
    Step(2);  // 270
    EXPECT_NEAR(WrapAngle(spin->localEulerAngles().y), -90.f, 0.05f);
    // An overshooting curve turns past the target and back.
    Transform* over = NewTransform("over");
    Tweens::LocalRotate(over, Vec3(0, 90, 0), 1.f).SetEase(Ease::OutBack);
    // At three quarters of the time the curve is past 1; 95 degrees takes a progress of about
    // 1.056.
    Step(6);
    EXPECT_GT(over->localEulerAngles().y, 95.f);
    Step(2);
    EXPECT_LT(AngleBetween(over->localRotation(), Euler(0, 90, 0)), 0.01f);
    // A world rotation under a turned parent.
    Transform* parent = NewTransform("p");
    parent->setLocalRotation(Euler(0, 45, 0));
    Transform* child = NewTransform("c");
    child->SetParent(parent, false);
    // The goal is in world space, so the child's local rotation also has to cancel the parent's 45
    // degrees.
    Tweens::Rotate(child, Euler(30, 0, 0), 0.5f);
    Step(4);
    EXPECT_LT(AngleBetween(child->rotation(), Euler(30, 0, 0)), 0.01f);
}

TEST_F(TweenTest, ScalesUniformAndPerAxis) {
    Transform* t = NewTransform();
    // Each leg lasts 0.25 s, two frames, so the pair takes four.
    Tweens::Scale(t, 1.2f, 0.25f).SetLoops(2, LoopType::Yoyo);  // up to 1.2 and back
    // OutQuad at half way is 0.75, and 1 + 0.2 * 0.75 = 1.15.
    Step(1);
    EXPECT_NEAR(t->localScale().x, 1.15f, 1e-5f);  // OutQuad at half way
    Step(1);
    EXPECT_TRUE(Near(t->localScale(), Vec3(1.2f)));
    Step(2);
    EXPECT_EQ(t->localScale(), Vec3(1.f));
    Tweens::Scale(t, Vec3(2, 1, 0.5f), 0.25f);
    Step(2);
    EXPECT_EQ(t->localScale(), Vec3(2, 1, 0.5f));
}

// ---- UI --------------------------------------------------------------------------------

TEST_F(TweenTest, FadesTintsFillsAndAnchorMovesOnWidgets) {
    auto* go = GameObject::Create("panel");
    auto* group = go->AddComponent<CanvasGroup>();
    auto* img = go->AddComponent<Image>();
    auto* rect = go->AddComponent<RectTransform>();
    auto* label = GameObject::Create("label")->AddComponent<Text>();
    group->alpha = 0.f;
    img->color = Color{1, 0, 0, 0};
    img->type = Image::Type::Filled;
    img->fillAmount = 0.f;
    rect->anchoredPosition = {100, 50};
    Tweens::Fade(group, 1.f, 0.5f).SetEase(Ease::Linear);
    Tweens::Fade(img, 1.f, 0.5f).SetEase(Ease::OutBack);  // overshoots, but alpha stays in 0..1
    Tweens::Fill(img, 1.f, 0.5f).SetEase(Ease::OutBack);
    // The half-way values below follow from a label that starts opaque white: red falls from 1 to
    // 0.5, blue stays at 1, alpha falls from 1 to 0.75.
    Tweens::Tint(label, Color{0, 0, 1, 0.5f}, 0.5f).SetEase(Ease::Linear);
    // Relative to (100, 50), the offset ends at (-120, 50).
    Tweens::AnchorPos(rect, {-220, 0}, 0.5f).SetRelative();  // cards slide left together
    Step(2);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(label->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(label->color.b, 1.f, 1e-5f);
    EXPECT_NEAR(label->color.a, 0.75f, 1e-5f);
    // The third of four frames is where OutBack is above 1, so an unclamped alpha would show here.
    Step(1);
    EXPECT_EQ(img->color.a, 1.f);  // clamped at the overshoot
    EXPECT_LE(img->fillAmount, 1.f);
    EXPECT_EQ(img->color.r, 1.f);  // a fade touches only alpha
    Step(1);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_EQ(label->color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(rect->anchoredPosition, Vec2(-120, 50));
    EXPECT_EQ(img->fillAmount, 1.f);
    // Moves one axis and must leave x at the -120 reached before.
    Tweens::AnchorPosY(rect, 10.f, 0.25f);
    Step(2);
    EXPECT_EQ(rect->anchoredPosition, Vec2(-120, 10));
}

TEST_F(TweenTest, TypingRevealsLettersAndNeverShowsHalfATag) {
    auto* text = GameObject::Create("guide")->AddComponent<Text>();
    text->text = "old";
    const std::string full = "Tap <color=#ffcc00>here</color>!";  // 9 letters
    int completed = 0;
    // The space counts as a letter and the tags do not: 1.125 s over 9 letters is 0.125 s each.
    Tweens::Type(text, full, 1.125f).OnComplete([&] { ++completed; });  // one letter per frame
    std::vector<std::string> seen;
    for (int i = 0; i < 9; ++i) {
        Step();
        seen.push_back(text->text);
    }
    EXPECT_EQ(seen.front(), "T");
    // The fifth letter is the first inside the tag, so the closing tag is added before the text
    // has reached it.
    EXPECT_EQ(seen[4], "Tap <color=#ffcc00>h</color>");
    EXPECT_EQ(seen[7], "Tap <color=#ffcc00>here</color>");
    EXPECT_EQ(seen.back(), full);
    EXPECT_EQ(completed, 1);
    for (const std::string& s : seen) {
        // Every '<' opens a whole tag, and colour tags come in pairs.
        const std::string open = "<color=#ffcc00>", close = "</color>";
        // The search resumes one character further on, so it visits each '<' in turn.
        for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
            bool whole =
                s.compare(i, open.size(), open) == 0 || s.compare(i, close.size(), close) == 0;
            EXPECT_TRUE(whole) << s;
        }
        size_t opens = 0, closes = 0;
        for (size_t i = s.find("<color"); i != std::string::npos; i = s.find("<color", i + 1))
            ++opens;
        for (size_t i = s.find("</color>"); i != std::string::npos; i = s.find("</color>", i + 1))
            ++closes;
        EXPECT_EQ(opens, closes) << s;
    }
    // Relative typing goes on after the text already there.
    Tweens::Type(text, " Go", 0.375f).SetRelative();
    // The three characters take 0.375 s, one per frame, and the first of them is the space.
    Step(1);
    EXPECT_EQ(text->text, full + " ");
    Step(2);
    EXPECT_EQ(text->text, full + " Go");
}

// ---- values and calls ---------------------------------------------------------------------

TEST_F(TweenTest, CountersAndValuesEndExactlyOnTheirTarget) {
    std::vector<int> counts;
    // A null owner is accepted here: the value goes to the callback and no object is needed.
    Tweens::Int(nullptr, 0, 120, 1.f, [&](int v) { counts.push_back(v); }).SetEase(Ease::OutCubic);
    // Lies outside 0.1 to 0.3, so a callback that did not run would show.
    float vol = -1.f;
    Tweens::Float(nullptr, 0.1f, 0.3f, 0.5f, [&](float v) { vol = v; });
    Vec3 v3(0.f);
    Tweens::Vector(nullptr, Vec3(0.f), Vec3(1, 2, 3), 0.5f, [&](const Vec3& v) { v3 = v; });
    // Eight frames finish the counter; the other two tweens ended after four and must have left
    // their last value in place.
    Step(8);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 120);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_GE(counts[i], counts[i - 1]);
    // Compared exactly: adding the scaled difference to 0.1f may round to a neighbour of 0.3f, so
    // the end value has to be delivered as given.
    EXPECT_EQ(vol, 0.3f);
    EXPECT_EQ(v3, Vec3(1, 2, 3));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
    int calls = 0;
    Tween d = Tweens::DelayedCall(nullptr, 0.5f, [&] { ++calls; });
    // Three frames are 0.375 s, one short of the 0.5 s delay.
    Step(3);
    EXPECT_EQ(calls, 0);
    Step(1);
    EXPECT_EQ(calls, 1);
    Step(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.IsActive());
}

// ---- time ------------------------------------------------------------------------------------

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    Transform* scaled = NewTransform("scaled");
    Transform* real = NewTransform("real");
    Tweens::LocalMoveX(scaled, 1.f, 1.f).SetEase(Ease::Linear);
    Tweens::LocalMoveX(real, 1.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    Step(2);
    Time::timeScale = 0.f;
    // The scaled tween stays at the 0.25 it had reached, while the other adds 0.5 s of real time
    // and gets to 0.75.
    Step(4);
    EXPECT_NEAR(scaled->localPosition().x, 0.25f, 1e-6f);
    EXPECT_NEAR(real->localPosition().x, 0.75f, 1e-6f);
    Time::timeScale = 0.5f;
    // At half speed four frames are worth 0.25 s to the scaled tween, taking it to 0.5; the
    // real-time one passes its end.
    Step(4);
    EXPECT_NEAR(scaled->localPosition().x, 0.5f, 1e-6f);
    EXPECT_EQ(real->localPosition().x, 1.f);
    // A tween's own speed comes on top.
    Transform* fast = NewTransform("fast");
    Tweens::LocalMoveX(fast, 1.f, 1.f).SetEase(Ease::Linear).SetSpeed(4.f);
    // The time scale is still 0.5, so the frame counts as 0.125 * 0.5 * 4 = 0.25 s.
    Step(1);
    EXPECT_NEAR(fast->localPosition().x, 0.25f, 1e-6f);
}

TEST_F(TweenTest, ValuesChangeAfterUpdateAndBeforeLateUpdate) {
    struct Probe : Component {
        Transform* watched = nullptr;
        float inUpdate = -1, inLate = -1;
        void Update() override { inUpdate = watched->localPosition().x; }
        void LateUpdate() override { inLate = watched->localPosition().x; }
    };
    Transform* t = NewTransform();
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    // Must be set before the next frame, since both probe methods read through it without a check.
    probe->watched = t;
    Step();  // the probe starts
    Tweens::LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear);
    Step();
    // Within the same frame Update still sees the old value and LateUpdate the new one, 0.125 /
    // 0.5 = 0.25. Scripts can thus move a target first and have cameras follow the result.
    EXPECT_EQ(probe->inUpdate, 0.f);
    EXPECT_NEAR(probe->inLate, 0.25f, 1e-6f);
}

TEST_F(TweenTest, DelayPauseAndPlay) {
    Transform* t = NewTransform();
    Tween tw = Tweens::LocalMoveX(t, 1.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    int started = 0;
    tw.OnStart([&] { ++started; });
    // These two frames use up the delay exactly and leave no time for the move.
    Step(2);
    EXPECT_EQ(t->localPosition().x, 0.f);
    EXPECT_TRUE(tw.IsPlaying());  // waiting out its delay counts as playing
    Step(1);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-6f);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Step(4);
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-6f);
    tw.Play();
    // The pause fell a quarter of the way in, which leaves 0.375 s, three frames.
    Step(3);
    EXPECT_EQ(t->localPosition().x, 1.f);
    // Playing on after a pause is not a new start.
    EXPECT_EQ(started, 1);
}

// ---- loops ---------------------------------------------------------------------------------

TEST_F(TweenTest, RestartAndYoyoLoopsReportEachRoundOnce) {
    Transform* r = NewTransform("restart");
    Transform* y = NewTransform("yoyo");
    std::vector<std::string> log;
    Tweens::LocalMoveX(r, 1.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnStepComplete([&] { log.push_back("r-step"); })
        .OnComplete([&] { log.push_back("r-done"); });
    Tweens::LocalMoveX(y, 1.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { log.push_back("y-step"); })
        .OnComplete([&] { log.push_back("y-done"); });
    Step(5);  // 0.625: restart is in its second round, yoyo on its way back
    // Both tweens are 0.125 s into their second round: the restarting one is a quarter out from 0,
    // the yoyo a quarter back from 1.
    EXPECT_NEAR(r->localPosition().x, 0.25f, 1e-6f);
    EXPECT_NEAR(y->localPosition().x, 0.75f, 1e-6f);
    Step(3);  // 1.0
    EXPECT_EQ(y->localPosition().x, 0.f);
    Step(4);  // 1.5
    EXPECT_EQ(r->localPosition().x, 1.f);
    // Rounds end together at 0.5 and 1.0, where the tween made first reports first. In the last
    // round the step is reported before the completion.
    EXPECT_EQ(log, (std::vector<std::string>{"r-step", "y-step", "r-step", "y-step", "y-done",
                                             "r-step", "r-done"}));
}

TEST_F(TweenTest, OneLongFrameCrossesSeveralRoundsInOrder) {
    // Without a higher limit the 2 s frame below could be cut short.
    Time::maximumDeltaTime = 10.f;
    std::vector<int> steps;
    int done = 0;
    Transform* t = NewTransform();
    Tween tw = Tweens::LocalMoveX(t, 1.f, 0.1f).SetLoops(5, LoopType::Yoyo);
    // The handle is captured by reference, so the callback reads the live count, which has already
    // gone up when it runs. Rounds passed in one frame must be reported singly, not as a jump to
    // 5.
    tw.OnStepComplete([&] { steps.push_back(tw.CompletedLoops()); }).OnComplete([&] { ++done; });
    Frames(1, 2.f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->localPosition().x, 1.f);  // five legs: ends out at the far end
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledOrCompleted) {
    Transform* finger = NewTransform("finger");
    int rounds = 0, completed = 0;
    Tween tw = Tweens::LocalMoveY(finger, 3.f, 0.5f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1)
                   .OnStepComplete([&] { ++rounds; })
                   .OnComplete([&] { ++completed; });
    EXPECT_TRUE(std::isinf(tw.Duration()));
    // 21 frames are 2.625 s: five rounds of 0.5 s and a quarter of the sixth, where y is 3 * 0.25
    // = 0.75.
    Step(21);
    EXPECT_EQ(rounds, 5);
    EXPECT_NEAR(finger->localPosition().y, 0.75f, 1e-5f);
    EXPECT_TRUE(tw.IsPlaying());
    // An endless tween has no last round to jump to.
    tw.Complete();  // finishes the round under way
    EXPECT_EQ(finger->localPosition().y, 3.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, AdditiveMovesAddUpAndAYoyoShakeReturnsHome) {
    Transform* cam = NewTransform("cam", {0, 2, -5});
    // The camera's shake: down 0.15 and back, on top of a slow drift forward.
    Tweens::LocalMove(cam, {0, -0.15f, 0}, 0.15f)
        .SetAdditive()
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::OutQuad);
    // Both tweens drive the same position. An additive tween contributes its change since its
    // previous frame, where two absolute ones would overwrite each other.
    Tweens::LocalMove(cam, {0, 0, 1}, 1.f).SetAdditive().SetEase(Ease::Linear);
    // After 0.15 s the shake is at its lowest, 2 - 0.15, and the drift has gone 0.15 of its 1
    // unit.
    Frames(3, 0.05f);
    EXPECT_NEAR(cam->localPosition().y, 1.85f, 1e-5f);
    EXPECT_NEAR(cam->localPosition().z, -4.85f, 1e-5f);
    // 20 frames make 1 s, by when the shake has cancelled itself. The frame length of 0.05 is not
    // exact in binary, hence the tolerance.
    Frames(17, 0.05f);
    EXPECT_TRUE(Near(cam->localPosition(), {0, 2, -4}, 1e-5f));
    // Game code moving the object meanwhile keeps its own move.
    Transform* t = NewTransform("t");
    Tweens::LocalMoveX(t, 1.f, 0.5f).SetAdditive().SetEase(Ease::Linear);
    Step(2);
    // x goes from 0.5 to 10.5 and the rest of the tween adds 0.5. An absolute move would have
    // pulled it back to 1.
    t->setLocalPosition(t->localPosition() + Vec3(10, 0, 0));
    Step(2);
    EXPECT_NEAR(t->localPosition().x, 11.f, 1e-5f);
    // Additive turns too.
    Transform* r = NewTransform("r");
    Tweens::LocalRotate(r, Vec3(0, 30, 0), 0.25f).SetAdditive();
    Tweens::LocalRotate(r, Vec3(0, 60, 0), 0.25f).SetAdditive();
    // The two turns add up: 30 + 60 = 90.
    Step(2);
    EXPECT_NEAR(WrapAngle(r->localEulerAngles().y), 90.f, 0.05f);
}

// ---- ending ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesAndCallbacksRunOnce) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    int aDone = 0, aKilled = 0, bDone = 0, bKilled = 0;
    Tween ta = Tweens::LocalMoveX(a, 1.f, 1.f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++aDone; })
                   .OnKill([&] { ++aKilled; });
    Tween tb =
        Tweens::LocalMoveX(b, 1.f, 1.f).OnComplete([&] { ++bDone; }).OnKill([&] { ++bKilled; });
    Step(2);
    // A plain Kill leaves the target where it is, at 0.25, and skips OnComplete.
    ta.Kill();
    // With true the target jumps to its end and both callbacks run, OnComplete as well as OnKill.
    tb.Kill(true);
    // Ended tweens are killed a second time to show that no callback repeats.
    ta.Kill();
    tb.Kill(true);
    Step(8);
    EXPECT_NEAR(a->localPosition().x, 0.25f, 1e-6f);
    EXPECT_EQ(b->localPosition().x, 1.f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(aKilled, 1);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(bKilled, 1);
}

TEST_F(TweenTest, KillByTargetTakesEveryTweenOfThatObjectOnly) {
    auto* go = GameObject::Create("cup");
    auto* img = go->AddComponent<Image>();
    auto* other = NewTransform("other");
    Tweens::LocalMoveX(go->transform(), 1.f, 1.f);
    Tweens::Fade(img, 0.f, 1.f);
    Tweens::Scale(go->transform(), 2.f, 1.f);
    Tweens::LocalMoveX(other, 1.f, 1.f);
    Tweens::Float(go->transform(), 0, 1, 1.f, [](float) {});  // linked to the cup's transform
    EXPECT_TRUE(Tweens::IsTweening(img));
    // A component matches just the tweens made for it, here the fade.
    EXPECT_EQ(Tweens::Kill(img), 1);
    EXPECT_FALSE(Tweens::IsTweening(img));
    // The object matches the tweens of its parts: the move, the scale and the float linked to its
    // transform. The fade is already gone.
    EXPECT_EQ(Tweens::Pause(go), 3);
    Step(2);
    EXPECT_EQ(go->transform()->localPosition().x, 0.f);
    EXPECT_GT(other->localPosition().x, 0.f);
    EXPECT_EQ(Tweens::Play(go->transform()), 3);
    // With true the tweens complete, so the scale jumps to 2 although it had been paused for two
    // frames.
    EXPECT_EQ(Tweens::Kill(go, true), 3);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2.f));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // Null must match nothing. Taking it as a wildcard would end the remaining tween, which the
    // next line still has to find.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(Tweens::KillAll(), 1);
}

TEST_F(TweenTest, DestroyingTheTargetOrALinkEndsTheTweenSilently) {
    struct Owner : Component {
        int calls = 0;
    };
    auto* ball = GameObject::Create("ball");
    auto* shooterGo = GameObject::Create("shooter");
    auto* shooter = shooterGo->AddComponent<Owner>();
    int calls = 0;
    // The three callbacks share one counter, so a late update, a completion or a kill report would
    // each show.
    Tween onBall = Tweens::LocalMove(ball->transform(), {1, 1, 1}, 0.5f)
                       .OnUpdate([&] { ++calls; })
                       .OnComplete([&] { ++calls; })
                       .OnKill([&] { ++calls; });
    // The ball lives on, but the callback's component goes.
    auto* ball2 = NewTransform("ball2");
    Tween linked = Tweens::LocalMove(ball2, {1, 1, 1}, 0.5f).SetLink(shooter).OnComplete([shooter] {
        shooter->calls++;  // would touch freed memory if it ran
    });
    // The first argument ties the counter to the component, so the setter must stop before that
    // component is freed.
    Tween counter = Tweens::Int(shooter, 0, 10, 0.5f, [shooter](int v) { shooter->calls = v; });
    Step(1);
    // Forgets the update of the first frame, to count from the request to destroy onwards.
    calls = 0;
    GameObject::Destroy(ball);
    GameObject::Destroy(shooterGo);
    Step(1);  // destruction happens at the end of this frame
    Step(6);
    EXPECT_EQ(calls, 1);  // only the update of the frame in which Destroy was asked
    EXPECT_FALSE(onBall.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(counter.IsActive());
    // The target survived but was left short of its goal, because the tween ended with its link.
    EXPECT_NE(ball2->localPosition(), Vec3(1, 1, 1));
    onBall.Complete();  // safe on a dead tween
    linked.Kill(true);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EngineResetEndsEveryTweenAndTheServiceGoesOn) {
    int calls = 0;
    // Has no target whose destruction could end it, so the reset itself must.
    Tween loose = Tweens::Float(nullptr, 0, 1, 1.f, [&](float) { ++calls; });
    Tween seq = Tweens::NewSequence().AppendInterval(0.25f).AppendCallback([&] { calls += 100; });
    Tweens::SetDefaultEase(Ease::InBounce);
    Step(1);
    // The first frame has already called the setter; from here on a single call is a failure.
    calls = 0;
    Engine::Get().Reset();
    // Long enough for both to have finished had they survived the reset.
    Step(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(loose.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // The reset also drops the default curve chosen above.
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
    // Installing again, any number of times, still gives one step per frame.
    Tweens::Install();
    Tweens::Install();
    Transform* t = NewTransform();
    Tweens::LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear);
    // A service stepped twice in a frame would give 0.25 here instead of 0.125.
    Step(1);
    EXPECT_NEAR(t->localPosition().x, 0.125f, 1e-6f);
}

TEST_F(TweenTest, CallbacksMayStartKillAndCompleteTweens) {
    // A page flip: a quarter turn, then the faces swap and it turns on.
    Transform* card = NewTransform("card");
    std::vector<std::string> log;
    Tweens::LocalRotate(card, Vec3(0, -90, 0), 0.25f).OnComplete([&] {
        log.push_back("half");
        // Started from inside the completion of the first turn, it reads its start from the card
        // as that turn left it, at -90.
        Tweens::LocalRotate(card, Vec3(0, -180, 0), 0.25f).OnComplete([&] {
            log.push_back("back");
        });
    });
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"half"}));
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"half", "back"}));
    // A yaw of -180 is the same orientation as 180.
    EXPECT_LT(AngleBetween(card->localRotation(), Euler(0, 180, 0)), 0.01f);

    // A tween completing itself from its update, and one killing itself from its start.
    Transform* t = NewTransform("t");
    int completes = 0;
    // Declared before it is assigned so that the callback can capture it by reference. No frame
    // runs in between, so the callback finds the finished handle.
    Tween self;
    self = Tweens::LocalMoveX(t, 1.f, 1.f).OnUpdate([&] { self.Complete(); }).OnComplete([&] {
        ++completes;
    });
    Transform* u = NewTransform("u");
    Tween quitter;
    quitter = Tweens::LocalMoveX(u, 1.f, 1.f).OnStart([&] { quitter.Kill(); });
    // Complete is called from within the tween's own update, and the frame must not then complete
    // it a second time.
    Step(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->localPosition().x, 1.f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(quitter.IsActive());
    Step(2);
    EXPECT_EQ(completes, 1);
    // Killed from OnStart, the tween must end before it writes a value.
    EXPECT_EQ(u->localPosition().x, 0.f);

    // A callback that throws ends its tween with a message, not the frame.
    Tween thrower =
        Tweens::LocalMoveX(u, 1.f, 1.f).OnUpdate([] { throw std::runtime_error("boom"); });
    // The exception must be caught inside the frame; if it came out of this call the test would
    // fail here.
    Step(1);
    EXPECT_FALSE(thrower.IsActive());
    EXPECT_NE(Log::last().find("boom"), std::string::npos);
}

TEST_F(TweenTest, RestartReplaysAKeptTween) {
    Transform* t = NewTransform();
    int completes = 0;
    // Without automatic killing the tween stays active after its end, which is what lets Restart
    // find it again.
    Tween tw =
        Tweens::LocalMoveX(t, 1.f, 0.25f).SetAutoKill(false).OnComplete([&] { ++completes; });
    Step(3);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsPlaying());
    tw.Restart();
    // The target goes back to its start within the call, before another frame runs.
    EXPECT_EQ(t->localPosition().x, 0.f);
    Step(1);
    EXPECT_GT(t->localPosition().x, 0.f);
    // Two frames after the restart cover the 0.25 s again, hence the second completion.
    Step(1);
    EXPECT_EQ(completes, 2);
    // A kept tween does not go away by finishing, so it is ended by hand.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, BadArgumentsGiveAMessageAndNoTween) {
    Tween none = Tweens::Move(nullptr, Vec3(1.f), 1.f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_NE(Log::last().find("no target"), std::string::npos);
    // A refused call still returns a handle, so chained settings and Kill must do nothing on it.
    none.SetEase(Ease::OutBack).SetLoops(2).OnComplete([] {});
    none.Kill(true);
    // The cast gives the null a type, which picks one of the Fade overloads.
    EXPECT_FALSE(Tweens::Fade(static_cast<Graphic*>(nullptr), 1.f, 1.f).IsActive());
    EXPECT_FALSE(Tweens::Type(nullptr, "x", 1.f).IsActive());

    // A negative or NaN duration acts at once; a negative delay or speed is refused.
    Transform* t = NewTransform();
    Tweens::LocalMoveX(t, 2.f, -1.f).SetDelay(-5.f).SetSpeed(-1.f);
    Tweens::LocalMoveY(t, 3.f, std::nanf(""));
    // A single frame is enough to show that the refused delay did not hold the move back.
    Step(1);
    EXPECT_EQ(t->localPosition(), Vec3(2, 3, 0));
    // Endless loops of nothing would never end a frame: they play once.
    int rounds = 0;
    Tweens::LocalMoveZ(t, 1.f, 0.f).SetLoops(-1).OnStepComplete([&] { ++rounds; });
    // The second frame shows that the endless tween has ended and does not start another round.
    Step(2);
    EXPECT_EQ(rounds, 1);
    // From and SetRelative where they mean nothing.
    Tweens::Float(nullptr, 0, 1, 1.f, [](float) {}).From();
    EXPECT_NE(Log::last().find("From"), std::string::npos);
    // The float survived the refused From and is the one tween left, which also shows that the
    // earlier ones have ended.
    EXPECT_EQ(Tweens::KillAll(), 1);
}
