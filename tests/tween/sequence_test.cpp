/*
 * Plays tween sequences in frames of 0.125 s and checks both where the targets stand and which
 * callbacks ran, in what order and when. Run moves the fixture's clock and then steps the engine,
 * and Recorder stamps callbacks from that clock. A stamp is therefore the end time of the frame
 * that ran the callback, which can be later than the callback's place in the sequence. Durations
 * are mostly multiples of the frame length, so a boundary falls exactly on a frame.
 */
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/widgets.h"
#include "tween/tween_fixture.h"

using namespace eng;

namespace {
// Appends "name@seconds" to a log, the time read from a clock the test advances.
struct Recorder {
    std::vector<std::string> log;
    // Borrowed from the fixture and read without a check, so it must be set before a recorded
    // callback runs.
    const float* clock = nullptr;
    std::function<void()> operator()(const std::string& name) {
        // The callback keeps a pointer to this recorder, which must stay in place while a tween
        // can still call it; the name is copied because callers pass temporaries.
        return [this, name] {
            // Adding 0.5 before the cast rounds to the nearest millisecond, so 0.375 s becomes
            // 375.
            log.push_back(name + "@" + std::to_string(static_cast<int>(*clock * 1000 + 0.5f)));
        };
    }
};
}  // namespace

class TweenSequenceTest : public TweenTest {
protected:
    float now = 0;
    Recorder rec;
    void SetUp() override {
        TweenTest::SetUp();
        rec.clock = &now;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves first so that callbacks inside the frame see its end time; a
            // callback placed at 0 is logged as 125.
            now += kDt;
            Step();
        }
    }
};

TEST_F(TweenSequenceTest, AppendJoinIntervalInsertAndCallbacksKeepTheirTimes) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    auto* img = GameObject::Create("img")->AddComponent<Image>();
    img->color.a = 0.f;
    Sequence s = Tweens::NewSequence();
    // Join starts with the tween appended before it, while Insert takes a time from the start of
    // the sequence. Neither moves the point where the next Append goes.
    s.Append(
         Tweens::LocalMoveX(a, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete(rec("a")))  // 0 .. 0.5
        .Join(Tweens::Fade(img, 1.f, 0.25f)
                  .SetEase(Ease::Linear)
                  .OnComplete(rec("fade")))  // 0 .. 0.25
        .AppendInterval(0.25f)               // 0.5 .. 0.75
        .AppendCallback(rec("call"))         // 0.75
        .Append(Tweens::LocalMoveX(b, 2.f, 0.25f)
                    .SetEase(Ease::Linear)
                    .OnComplete(rec("b")))  // 0.75 .. 1
        .Insert(0.125f,
                Tweens::Scale(b, 3.f, 0.125f).SetEase(Ease::Linear).OnComplete(rec("scale")))
        .InsertCallback(0.375f, rec("mid"))
        .OnComplete(rec("seq"));
    // The appended parts give 0.5 + 0.25 + 0.25; the joined and inserted ones end by 0.375 and do
    // not lengthen it.
    EXPECT_EQ(s.Duration(), 1.f);
    Run(2);
    EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-6f);
    EXPECT_EQ(img->color.a, 1.f);
    EXPECT_EQ(b->localScale(), Vec3(3.f));
    Run(4);
    EXPECT_EQ(a->localPosition().x, 1.f);
    EXPECT_EQ(b->localPosition().x, 0.f);  // not started during the interval
    // At 0.875 the move of b is half through its 0.25 s, so x is half of 2.
    Run(1);
    EXPECT_NEAR(b->localPosition().x, 1.f, 1e-6f);
    Run(3);
    EXPECT_EQ(b->localPosition().x, 2.f);
    // Two tweens end at 0.25 and are reported in the order they were added; the sequence reports
    // after its last part.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"fade@250", "scale@250", "mid@375", "a@500",
                                                 "call@750", "b@1000", "seq@1000"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, LaterTweensStartFromWhereEarlierOnesLeftTheTargetEvenInOneFrame) {
    // Raises the limit on a frame's length, so that the 5 s frame below is not cut short.
    Time::maximumDeltaTime = 10.f;
    Transform* t = NewTransform("t", {0, 0, 0});
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 1.f, 0.5f))
        .Append(Tweens::LocalMoveY(t, 2.f, 0.5f).SetRelative())
        .Append(Tweens::LocalMove(t, {0, 0, 5}, 0.5f).SetRelative());
    // One frame spans all 1.5 s. The third move must read its start after the first two have
    // written theirs: (1, 2, 0) + (0, 0, 5). Starts read when the sequence was built would lose x
    // and y.
    Frames(1, 5.f);
    EXPECT_EQ(t->localPosition(), Vec3(1, 2, 5));
}

TEST_F(TweenSequenceTest, RestartLoopsReplayFromTheStartAndCallAgain) {
    Transform* t = NewTransform("t", {0, 0, 0});
    int steps = 0, done = 0;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(rec("begin"))
        .Append(Tweens::LocalMoveX(t, 1.f, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(t, 3.f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback(rec("end"))
        .SetLoops(2)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    Run(5);  // 0.625: second round, first move half way
    // The second round is 0.125 s into a 0.25 s move from 0 to 1. A start taken from where round
    // one ended, at 3, would give 2 here.
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-6f);
    Run(3);
    EXPECT_EQ(t->localPosition().x, 3.f);
    // The frame that reaches 0.5 both ends round one and begins round two, so "end" and the second
    // "begin" share a stamp.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"begin@125", "end@500", "begin@500", "end@1000"}));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequenceTest, YoyoPlaysBackToTheStartAndCallsOnlyGoingForwards) {
    Transform* cup = NewTransform("cup", {0, 0, 0});
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(cup, 1.f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback(rec("turn"))
        .Append(Tweens::Scale(cup, 2.f, 0.25f).SetEase(Ease::Linear))
        .SetLoops(3, LoopType::Yoyo);
    // Rounds last 0.5 s: forwards to 0.5, back to 1.0, forwards to 1.5. The callback sits 0.25 s
    // into a forward round, hence 250 and 1250 below, with nothing logged on the way back at 750.
    Run(4);
    EXPECT_EQ(cup->localPosition().x, 1.f);
    EXPECT_EQ(cup->localScale(), Vec3(2.f));
    Run(1);  // backwards: the scale unwinds first
    EXPECT_NEAR(cup->localScale().x, 1.5f, 1e-6f);
    EXPECT_EQ(cup->localPosition().x, 1.f);
    Run(3);
    EXPECT_EQ(cup->localPosition().x, 0.f);
    EXPECT_EQ(cup->localScale(), Vec3(1.f));
    // An odd number of rounds leaves the target at the far end.
    Run(4);
    EXPECT_EQ(cup->localScale(), Vec3(2.f));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"turn@250", "turn@1250"}));
}

TEST_F(TweenSequenceTest, NestedSequencesAndTweensWithTheirOwnLoopsAndDelays) {
    Transform* t = NewTransform("t");
    Transform* u = NewTransform("u");
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMoveX(t, 1.f, 0.125f).SetEase(Ease::Linear))
        .AppendCallback(rec("inner"));
    Sequence outer = Tweens::NewSequence();
    // A pulse of two legs after a delay: 0.125 wait + 2 x 0.125 = 0.375 in all.
    outer
        .Append(Tweens::Scale(u, 2.f, 0.125f)
                    .SetEase(Ease::Linear)
                    .SetDelay(0.125f)
                    .SetLoops(2, LoopType::Yoyo))
        .Append(inner)
        .SetLoops(2);
    // Passing false leaves out the outer loops: 0.375 for the pulse plus 0.125 for the inner
    // sequence.
    EXPECT_EQ(outer.Duration(false), 0.5f);
    Run(2);
    EXPECT_EQ(u->localScale(), Vec3(2.f));
    Run(1);
    EXPECT_EQ(u->localScale(), Vec3(1.f));
    EXPECT_EQ(t->localPosition().x, 0.f);
    Run(1);  // the end of round one is the start of round two: the inner call ran, t is back
    EXPECT_EQ(rec.log, (std::vector<std::string>{"inner@500"}));
    EXPECT_EQ(t->localPosition().x, 0.f);
    Run(2);
    EXPECT_EQ(u->localScale(), Vec3(2.f));
    // The last round has no successor to rewind t, so x stays at 1, unlike at the end of round
    // one.
    Run(2);
    EXPECT_EQ(t->localPosition().x, 1.f);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"inner@500", "inner@1000"}));
    // Playing is controlled through the sequence, not its parts.
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenSequenceTest, ATargetDestroyedMidwayEndsTheWholeSequenceSilently) {
    auto* cup = GameObject::Create("cup");
    auto* img = cup->AddComponent<Image>();
    Transform* other = NewTransform("other");
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    // The cup is used by the second tween alone, so the sequence has to end although the part now
    // playing moves a living object.
    s.Append(Tweens::LocalMoveX(other, 1.f, 0.5f))
        .Append(Tweens::Fade(img, 0.f, 0.25f))
        .AppendCallback([&] { ++calls; })
        .OnComplete([&] { ++calls; })
        .OnKill([&] { ++calls; });
    Run(1);
    GameObject::Destroy(cup);
    Run(6);
    // The counter is shared by the inner callback, OnComplete and OnKill, so zero means that none
    // of the three ran.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.IsActive());
    EXPECT_NE(other->localPosition().x, 1.f);  // its first tween did not play on
}

TEST_F(TweenSequenceTest, KillByTargetEndsASequenceHoldingIt) {
    Transform* finger = NewTransform("finger");
    Transform* other = NewTransform("other");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(other, 1.f, 0.25f))
        .Append(Tweens::LocalMoveY(finger, 1.f, 0.25f))
        .SetLoops(-1);
    Tween alone = Tweens::LocalMoveZ(other, 1.f, 1.f);
    Run(1);
    // The sequence counts as one, however many parts it has. The separate tween on the other
    // object survives, though the killed sequence moved that object too.
    EXPECT_EQ(Tweens::Kill(finger), 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(alone.IsActive());
}

TEST_F(TweenSequenceTest, PausedCompletedAndUnscaledSequences) {
    Transform* dialog = NewTransform("dialog", {0, 300, 0});
    int done = 0;
    // A notice slides in on real time, waits, and goes.
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(dialog, {0, 0, 0}, 0.5f))
        .AppendInterval(0.25f)
        .AppendCallback([&] { ++done; })
        .SetUpdate(true);
    Time::timeScale = 0.f;
    Run(4);
    EXPECT_EQ(dialog->localPosition(), Vec3(0.f));
    s.Pause();
    // These four frames would pass the callback at 0.75 if the pause did not hold; after Play, the
    // two frames from 0.5 reach it.
    Run(4);
    EXPECT_EQ(done, 0);
    s.Play();
    Run(2);
    EXPECT_EQ(done, 1);
    // Completing jumps over everything left, calls included.
    Transform* t = NewTransform("t");
    int calls = 0;
    Sequence c = Tweens::NewSequence();
    c.Append(Tweens::LocalMoveX(t, 1.f, 1.f))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::Scale(t, 2.f, 1.f));
    // No frame runs after this call, so the final values and the callback must come from Complete
    // itself.
    c.Complete();
    EXPECT_EQ(t->localPosition().x, 1.f);
    EXPECT_EQ(t->localScale(), Vec3(2.f));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenSequenceTest, MisuseGivesAMessageAndLeavesThingsWorking) {
    Transform* t = NewTransform("t");
    Sequence s = Tweens::NewSequence();
    Tween move = Tweens::LocalMoveX(t, 1.f, 0.25f);
    s.Append(move);
    s.Append(move);  // already in it
    // Log::last holds the newest message, so each check has to follow its misuse before something
    // else logs.
    EXPECT_NE(Log::last().find("already in a sequence"), std::string::npos);
    s.Append(s);
    EXPECT_NE(Log::last().find("itself"), std::string::npos);
    // An empty handle. No message is checked, only that the sequence still plays to its end.
    s.Append(Tween());
    move.Pause();  // control belongs to the sequence
    EXPECT_NE(Log::last().find("inside a sequence"), std::string::npos);
    // If this delay took hold, the move could not finish in the three frames this test runs.
    move.SetDelay(3.f);
    Tween played = Tweens::LocalMoveY(t, 1.f, 1.f);
    Run(1);
    s.Append(Tweens::LocalMoveZ(t, 1.f, 0.25f));  // the sequence has started
    EXPECT_NE(Log::last().find("started"), std::string::npos);
    Sequence late = Tweens::NewSequence();
    late.Append(played);  // a tween that has played already
    EXPECT_NE(Log::last().find("already started"), std::string::npos);
    Sequence endless = Tweens::NewSequence();
    // An endless part would push the end of the sequence out to infinity; it counts as a single
    // round of 0.25 s.
    endless.Append(Tweens::LocalMoveZ(t, 1.f, 0.25f).SetLoops(-1));  // plays once inside
    EXPECT_EQ(endless.Duration(), 0.25f);
    Tween plain = Tweens::LocalMoveZ(t, 1.f, 0.25f);
    // Wraps the core of an ordinary tween in a Sequence handle, which compiles, so the mismatch
    // has to be caught when the call is made.
    Sequence(plain.core()).AppendInterval(1.f);
    EXPECT_NE(Log::last().find("not a sequence"), std::string::npos);
    Run(2);
    EXPECT_EQ(t->localPosition().x, 1.f);
    EXPECT_FALSE(s.IsActive());
}
