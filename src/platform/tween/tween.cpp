/*
 * Plays tweens and sequences from a per-frame engine hook. RegisterTween adds each new tween to
 * one process-wide list; Tick walks that list and moves each clock through Advance to GoTo, which
 * turns clock time into rounds, eased progress and callbacks. A sequence is a tween whose body is
 * a sorted list of items, so its children are moved by the parent's passes and leave the list.
 * Killing only sets a flag, and contents are released later, so callbacks may kill tweens while
 * they run. Complete and restart requests from a tween's own callbacks wait in pending flags until
 * it is no longer busy.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween_core.h"

namespace eng {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Shared by all tweens of the process. A hook of 0 means none is installed; hookGeneration is the
// engine run the hook was added in, kept apart from the run the list belongs to because Sync and
// Install update them separately.
struct Service {
    std::vector<std::shared_ptr<TweenCore>> active;  // top-level tweens, in the order made
    int hook = 0;
    unsigned hookGeneration = 0;
    unsigned generation = 0;  // Engine generation the tweens above belong to
    Ease defaultEase = Ease::OutQuad;
};

// A function-local static is built on first use, so a tween made during static initialisation
// still finds it.
Service& S() {
    static Service s;
    return s;
}

// ---- ending ---------------------------------------------------------------------

void MarkKilled(TweenCore& c) {
    // Items stay in place here: a pass further up the call stack may be iterating over them, and
    // it stops once it sees the flag.
    c.killed = true;
    for (auto& it : c.items)
        if (it.tween) MarkKilled(*it.tween);
}

// Frees what a dead tween holds (callbacks may hold handles to the tween itself).
// Only done between frames' tween phases, never while one of its callbacks runs.
void Release(TweenCore& c) {
    // Children go first: clearing the items drops this tween's references to them, and a child
    // whose callback holds its own handle would then stay alive in a cycle.
    for (auto& it : c.items)
        if (it.tween) Release(*it.tween);
    c.items.clear();
    c.driver.reset();
    c.links.clear();
    c.onStart = c.onUpdate = c.onStepComplete = c.onComplete = c.onKill = nullptr;
}

// Climbs the weak parent links to the outermost sequence. The reference holds nothing alive, so it
// is good only while somebody else owns that root.
TweenCore& Root(TweenCore& c) {
    TweenCore* r = &c;
    while (auto p = r->parent.lock()) r = p.get();
    return *r;
}

// Runs a callback of `c`; false when `c` has ended meanwhile. The function is
// copied first so that a callback replacing itself stays alive while it runs.
bool Call(TweenCore& c, const std::function<void()>& fn) {
    if (fn && !c.killed) {
        std::function<void()> f = fn;
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error(std::string("tween callback failed: ") + e.what());
            // A throwing callback ends the whole tree, not just the child it belongs to. OnKill
            // does not run, because KillCore returns at once for a tween already marked.
            MarkKilled(Root(c));
        } catch (...) {
            Log::Error("tween callback failed");
            MarkKilled(Root(c));
        }
    }
    return !c.killed;
}

// Ends a top-level tween; `notify` runs OnKill (not for a destroyed target).
void KillCore(TweenCore& c, bool notify) {
    if (c.killed) return;
    // Marked before OnKill runs, so a Kill() from inside that callback returns early and the
    // callback cannot run twice.
    MarkKilled(c);
    if (notify && c.onKill) {
        std::function<void()> f = c.onKill;
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error(std::string("tween callback failed: ") + e.what());
        } catch (...) {
            Log::Error("tween callback failed");
        }
    }
}

// One vanished target or linked object anywhere in a sequence makes the whole sequence count as
// dead.
bool TreeAlive(const TweenCore& c) {
    if (c.driver && !c.driver->alive()) return false;
    for (auto& l : c.links)
        if (!l) return false;
    for (auto& it : c.items)
        if (it.tween && !TreeAlive(*it.tween)) return false;
    return true;
}

// The scene object a component or transform belongs to, if it is one.
const GameObject* OwnerOf(Object* o) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    if (auto* t = dynamic_cast<Transform*>(o)) return t->gameObject();
    return nullptr;
}

// Searches children too, so an object animated by a single child selects the entire sequence:
// Tweens::Kill on it ends all of that sequence.
bool Matches(const TweenCore& c, const Object* o) {
    if (c.driver && (c.driver->target() == o || c.driver->owner() == o)) return true;
    for (auto& l : c.links)
        if (Object* linked = l.get())
            if (linked == o || OwnerOf(linked) == o) return true;
    for (auto& it : c.items)
        if (it.tween && Matches(*it.tween, o)) return true;
    return false;
}

// Drops the tweens of an earlier engine run (Engine::Reset()), without callbacks.
void Sync() {
    Service& s = S();
    unsigned g = Engine::Get().generation();
    if (s.generation == g) return;
    // The list is moved out first because releasing callbacks destroys what they captured, and
    // those destructors may reach this service. The clear() makes the moved-from vector certainly
    // empty.
    auto old = std::move(s.active);
    s.active.clear();
    for (auto& c : old) MarkKilled(*c);
    for (auto& c : old) Release(*c);
    s.defaultEase = Ease::OutQuad;
    s.generation = g;
}

// ---- the clock of one tween -------------------------------------------------------

float Eased(const TweenCore& c, double u) {
    float t = static_cast<float>(u);
    // Only the input is clamped to 0..1 (ApplyEase does the same for named curves); the result may
    // still overshoot.
    if (c.hasCurve) return t <= 0.f ? c.curve.Evaluate(0.f) : c.curve.Evaluate(std::min(t, 1.f));
    return ApplyEase(c.ease, t);
}

bool Yoyo(const TweenCore& c) {
    return c.loopType == LoopType::Yoyo;
}
// Progress at the end and at the start of round `i` (yo-yo rounds alternate).
double EndU(const TweenCore& c, int i) {
    // With Yoyo, rounds 0, 1, 2 end at 1, 0, 1; otherwise each round ends at 1.
    return Yoyo(c) && (i % 2) ? 0.0 : 1.0;
}
double StartU(const TweenCore& c, int i) {
    return 1.0 - EndU(c, i);
}

// Round that body time `p` falls in; a round's end belongs to the next round,
// except the end of the last one.
int RoundOf(const TweenCore& c, double p) {
    // A body of no length passes all its rounds at once, so the last one is current. Otherwise,
    // with duration 2 and 3 loops, p = 2 gives round 1, and p = 6 gives floor 3, capped to round
    // 2.
    if (c.duration <= 0) return c.loops < 0 ? 0 : c.loops - 1;
    double r = std::floor(p / c.duration);
    if (c.loops >= 0) r = std::min(r, static_cast<double>(c.loops - 1));
    return static_cast<int>(std::max(r, 0.0));
}

// Rounds whose end has been reached at body time `p`.
int RoundsDone(const TweenCore& c, double p) {
    // Unlike RoundOf this counts finished rounds: with duration 2 and 3 loops, p = 6 gives 3.
    // Comparing with the product first keeps a rounding error in the division from losing the last
    // round.
    if (c.loops >= 0 && (c.duration <= 0 || p >= c.duration * c.loops)) return c.loops;
    if (c.duration <= 0) return 0;
    return static_cast<int>(std::floor(p / c.duration));
}

// Yo-yo example with duration 2: p = 2.5 in round 1 is 0.25 of the way through, and as odd rounds
// run backwards the result is 0.75.
double ProgressAt(const TweenCore& c, double p, int round) {
    if (c.duration <= 0) return EndU(c, round);
    double local = std::clamp(p - round * c.duration, 0.0, c.duration) / c.duration;
    return Yoyo(c) && (round % 2) ? 1.0 - local : local;
}

void GoTo(TweenCore& c, double t, bool fire);

// Brings the items up to playhead `to` in start order. The items are sorted by start time, so the
// first later one ends the loop.
void ForwardPass(TweenCore& c, double to, bool fire) {
    c.head = to;
    for (size_t i = 0; i < c.items.size(); ++i) {
        TweenCore::Item& it = c.items[i];
        if (it.at > to) break;
        if (it.tween) {
            // Held here so the child outlives its own callbacks even if the item goes.
            std::shared_ptr<TweenCore> child = it.tween;
            // Sequence time converted to the child's clock: a child placed at 1 with speed 2
            // stands at 2 when the playhead is at 2. The cap keeps it at its end afterwards.
            double ct = std::min((to - it.at) * child->speed, child->FullDuration());
            // The started test lets a child of no length run, as its clock never rises above 0. A
            // child already at its end is not moved again, so its OnUpdate stops.
            if (!child->started || ct > child->time) GoTo(*child, ct, fire);
        } else if (!it.fired) {
            // Set even when `fire` is false: a silent pass counts the call as passed, and only a
            // rewind arms it again.
            it.fired = true;
            if (fire) {
                std::function<void()> call = it.call;  // the item may go while it runs
                Call(c, call);
            }
        }
        if (c.killed) return;
    }
}

// Rewinding never runs callbacks; calls passed over run again on the next forward pass.
void BackwardPass(TweenCore& c, double to) {
    c.head = to;
    // Last item first, so when several children animate the same value the earliest one is applied
    // last and leaves its own start value.
    for (size_t i = c.items.size(); i-- > 0;) {
        TweenCore::Item& it = c.items[i];
        if (it.tween) {
            std::shared_ptr<TweenCore> child = it.tween;
            double ct = std::max((to - it.at) * child->speed, 0.0);
            if (ct < child->time) GoTo(*child, ct, false);
        } else if (it.at >= to) {
            // A call exactly at `to` is armed as well, because a forward pass includes its end
            // point. Otherwise a call at time 0 would run in the first round only.
            it.fired = false;
        }
        if (c.killed) return;
    }
}

// Puts the animated value (or the sequence's playhead) at progress u of a round.
void BodyTo(TweenCore& c, double u, bool fire) {
    if (c.driver) {
        c.driver->Apply(Eased(c, u));
    } else if (c.sequence) {
        // An overshooting ease could carry the playhead off the timeline, hence the clamp. An ease
        // may also swing back within a round, so the direction comes from the last playhead, not
        // from the clock; an equal position counts as forward, which lets calls placed right there
        // run.
        double to = std::clamp(static_cast<double>(Eased(c, u)) * c.duration, 0.0, c.duration);
        if (to >= c.head)
            ForwardPass(c, to, fire);
        else
            BackwardPass(c, to);
    }
}

// Moves the tween's own clock to `t` (delay included), forwards or backwards,
// applying values and, going forwards with `fire`, running callbacks in order.
void GoTo(TweenCore& c, double t, bool fire) {
    if (c.killed) return;
    // Without this, RoundsDone would stay at 0 and the tween would never complete.
    if (c.loops < 0 && c.duration <= 0) {
        Log::Warning("a tween that takes no time cannot loop endlessly; it plays once");
        c.loops = 1;
    }
    double full = c.FullDuration();
    // Written as a negation so that NaN also becomes 0.
    if (!(t >= 0)) t = 0;
    if (t > full) t = full;
    double prev = c.time;
    // Stored before any callback runs, so Elapsed() inside a callback already gives the new time.
    c.time = t;
    if (t < c.delay) {
        // Rewound into the delay: the start value again.
        if (c.started && t < prev) {
            // `started` stays true, so playing through the delay again runs neither the driver's
            // Begin nor OnStart a second time.
            BodyTo(c, StartU(c, 0), false);
            c.completedLoops = 0;
            c.complete = false;
        }
        return;
    }
    if (!c.started) {
        c.started = true;
        // Begin comes once the delay is over, before OnStart and before the first Apply.
        if (c.driver) c.driver->Begin();
        if (fire && !Call(c, c.onStart)) return;
    }
    double p = t - c.delay;
    // Body time before the move; a clock that was still in the delay counts as 0.
    double pp = std::max(prev - c.delay, 0.0);
    bool restart = c.loopType == LoopType::Restart;
    if (t >= prev) {
        // RoundOf gives the last round for a body of no length whatever the time, so the finished
        // count says where to resume: a new one with 3 loops walks rounds 0 and 1, then ends in
        // round 2.
        int from = c.duration <= 0 ? c.completedLoops : RoundOf(c, pp);
        int to = RoundOf(c, p);
        // Each round passed is played to its end, so a long frame skips no sequence item. With
        // duration 1 and Restart, going from 0.5 to 2.5 puts the body at 1, 0, 1, 0 and then 0.5.
        for (int i = from; i < to; ++i) {
            BodyTo(c, EndU(c, i), fire);
            if (c.killed) return;
            if (restart) {
                // Jumping back to the start arms a sequence's calls for the next round. Yo-yo
                // rounds need no jump: each begins where the previous one ended.
                BodyTo(c, 0.0, false);
                if (c.killed) return;
            }
        }
        BodyTo(c, ProgressAt(c, p, to), fire);
        if (c.killed) return;
        if (fire && !Call(c, c.onUpdate)) return;
        int done = RoundsDone(c, p);
        // Counted one at a time so that each OnStepComplete sees its own number: the move from 0.5
        // to 2.5 above makes two calls, with CompletedLoops() 1 and 2. They follow the single
        // OnUpdate, when the value is already in its final place for this move.
        while (c.completedLoops < done) {
            ++c.completedLoops;
            if (fire && !Call(c, c.onStepComplete)) return;
        }
        if (c.loops >= 0 && done >= c.loops && !c.complete) {
            // Set before the callback, so IsComplete() is true inside OnComplete, and tested above
            // so that OnComplete runs once per completion.
            c.complete = true;
            if (fire) Call(c, c.onComplete);
        }
    } else {
        int from = RoundOf(c, pp), to = RoundOf(c, p);
        // The forward walk in reverse: back to the start of each round, then, for Restart,
        // silently to the end of the one before it.
        for (int i = from; i > to; --i) {
            BodyTo(c, StartU(c, i), false);
            if (restart) BodyTo(c, 1.0, false);
            if (c.killed) return;
        }
        BodyTo(c, ProgressAt(c, p, to), false);
        c.completedLoops = RoundsDone(c, p);
        // Rewound off its end, a tween kept alive after completion can play and complete again.
        if (c.loops < 0 || c.completedLoops < c.loops) c.complete = false;
    }
}

// ---- top-level control ------------------------------------------------------------

void CompleteNow(TweenCore& c);
void RestartNow(TweenCore& c);

// Runs `body` on a top-level tween, then the control requests its callbacks
// made meanwhile (a callback that completes or restarts its own tween).
template <class F>
void Guarded(TweenCore& c, F&& body) {
    c.busy = true;
    body();
    c.busy = false;
    // A nested GoTo would move the clock and the items under the one still running, so requests
    // wait until here. They are handled before the caller tests `complete`: an OnComplete that
    // calls Restart() clears that flag and so escapes autoKill.
    while (!c.killed && (c.pendingComplete || c.pendingRestart)) {
        if (c.pendingComplete) {
            c.pendingComplete = false;
            // Taken and cleared before CompleteNow, which runs its own Guarded loop. If autoKill
            // ends the tween there, the KillCore below does nothing.
            bool kill = std::exchange(c.pendingKill, false);
            CompleteNow(c);
            if (kill) KillCore(c, true);
        } else {
            c.pendingRestart = false;
            RestartNow(c);
        }
    }
}

void Advance(TweenCore& c, double t) {
    // Frame times summed in float may fall a hair short of the end; that must
    // not cost a whole extra frame.
    double full = c.FullDuration();
    if (t < full && full - t < 1e-6) t = full;
    Guarded(c, [&] { GoTo(c, t, true); });
    if (!c.killed && c.complete && c.autoKill) KillCore(c, true);
}

void CompleteNow(TweenCore& c) {
    if (c.killed || c.complete) return;
    if (c.busy) {
        c.pendingComplete = true;
        return;
    }
    // A tween whose target is gone must not apply values, so it ends silently instead of
    // completing.
    if (!TreeAlive(c)) {
        KillCore(c, false);
        return;
    }
    Guarded(c, [&] {
        if (c.loops >= 0) {
            GoTo(c, c.FullDuration(), true);
            return;
        }
        // Endless: finish the round under way and stop at its end.
        double p = std::max(c.time - c.delay, 0.0);
        // Example: duration 2, no delay, time 5 gives round 2, so the clock goes to 6.
        int round = c.started && c.duration > 0 ? static_cast<int>(std::floor(p / c.duration)) : 0;
        GoTo(c, c.delay + (round + 1) * c.duration, true);
        if (c.killed) return;
        // Time 6 already belongs to round 3, which with Restart shows the start value; this puts
        // back the end of round 2.
        BodyTo(c, EndU(c, round), false);
        c.complete = true;
        Call(c, c.onComplete);
    });
    if (!c.killed && c.complete && c.autoKill) KillCore(c, true);
}

void RestartNow(TweenCore& c) {
    if (c.killed) return;
    if (c.busy) {
        c.pendingRestart = true;
        return;
    }
    if (!TreeAlive(c)) {
        KillCore(c, false);
        return;
    }
    Guarded(c, [&] { GoTo(c, 0.0, false); });
    // Cleared here as well because a finished tween of no length and no delay is already at time
    // 0: for it GoTo(0) is no rewind and would leave these set.
    c.completedLoops = 0;
    c.complete = false;
    // Restart also resumes a paused tween.
    c.paused = false;
}

void Tick() {
    Sync();
    Service& s = S();
    float scaled = Time::deltaTime, real = Time::unscaledDeltaTime;
    auto snapshot = s.active;  // tweens made by callbacks start next frame
    for (auto& sp : snapshot) {
        TweenCore& c = *sp;
        // A callback earlier in this loop may have killed this tween or put it into a sequence
        // after the snapshot was taken.
        if (c.killed || c.inSequence) continue;
        if (!TreeAlive(c)) {
            KillCore(c, false);
            continue;
        }
        // A completed tween is still listed when autoKill is off, waiting for a restart or a kill.
        if (c.paused || c.complete) continue;
        double step = static_cast<double>(c.unscaled ? real : scaled) * c.speed;
        Advance(c, c.time + step);
    }
    std::vector<std::shared_ptr<TweenCore>> dead;
    // Children of sequences leave the list here as well; from then on their sequence's item keeps
    // them alive.
    std::erase_if(s.active, [&](const std::shared_ptr<TweenCore>& c) {
        if (c->killed) dead.push_back(c);
        return c->killed || c->inSequence;
    });
    // Released only once the list is whole again, since destroying callbacks can run destructors
    // of captured objects that call back into this service.
    for (auto& c : dead) Release(*c);
}

// The tween a control call acts on: top-level, alive. Null (with a message) otherwise.
TweenCore* Controllable(const std::shared_ptr<TweenCore>& core, const char* call) {
    // An empty or ended handle is ignored without a message; only a sequence's child gets one, as
    // the parent's passes set its clock.
    if (!core || core->killed) return nullptr;
    if (core->inSequence) {
        Log::Warning(std::string("Tween::") + call +
                     " on a tween inside a sequence: control the sequence");
        return nullptr;
    }
    return core.get();
}

// The tween a set-up call acts on; timing calls are refused inside a sequence.
TweenCore* Settable(const std::shared_ptr<TweenCore>& core, const char* call, bool timing) {
    if (!core || core->killed) return nullptr;
    // Sequence::Add worked out the parent's length from the child's delay, loops and speed, so
    // changing them later would no longer fit the timeline.
    if (timing && core->inSequence) {
        Log::Warning(std::string("Tween::") + call +
                     " after the tween was added to a sequence has no effect");
        return nullptr;
    }
    return core.get();
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

// ---- TweenCore --------------------------------------------------------------------

double TweenCore::FullDuration() const {
    // The delay counts once, not per round: delay 1, duration 2 and 3 loops make 7. Speed is left
    // out, as this is time on the tween's own clock.
    if (loops < 0) return kInfinity;
    return delay + duration * loops;
}

Tween RegisterTween(std::unique_ptr<TweenDriver> driver, float seconds, Ease ease) {
    // Must come before the push: it syncs the list with the current engine run, and a tween added
    // earlier would be dropped together with the old ones.
    Tweens::Install();
    auto core = std::make_shared<TweenCore>();
    if (!Finite(seconds) || seconds < 0) {
        Log::Warning("tween duration " + std::to_string(seconds) +
                     " is not a length of time; using 0");
        seconds = 0;
    }
    core->driver = std::move(driver);
    core->duration = seconds;
    core->ease = ease;
    S().active.push_back(core);
    return Tween(std::move(core));
}

// ---- Tween: set-up ------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = Settable(core_, "SetEase", false)) {
        c->ease = ease;
        // Eased prefers the curve whenever this flag is set, so a named ease has to clear it.
        c->hasCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* c = Settable(core_, "SetEase", false)) {
        if (curve.empty()) {
            Log::Warning("Tween::SetEase: the curve has no keys; keeping the easing");
        } else {
            c->curve = curve;
            c->hasCurve = true;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Settable(core_, "SetDelay", true)) {
        // Body time is the clock minus the delay, so changing the delay mid-play would make the
        // value jump.
        if (c->started) {
            Log::Warning("Tween::SetDelay once the tween has started has no effect");
        } else {
            c->delay = Finite(seconds) ? std::max(seconds, 0.f) : 0.f;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Settable(core_, "SetLoops", true)) {
        // Any negative count means endless and is stored as -1; 0 becomes 1.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = Settable(core_, "SetRelative", false))
        if (!c->driver || !c->driver->SetRelative(relative))
            Log::Warning(std::string("Tween::SetRelative has no meaning for ") +
                         (c->driver ? c->driver->what() : "a sequence"));
    return *this;
}

Tween& Tween::From(bool relative) {
    if (auto* c = Settable(core_, "From", false)) {
        if (c->started)
            Log::Warning("Tween::From once the tween has started has no effect");
        else if (!c->driver || !c->driver->SetFrom(relative))
            Log::Warning(std::string("Tween::From has no meaning for ") +
                         (c->driver ? c->driver->what() : "a sequence") +
                         " (or comes after SetAdditive)");
    }
    return *this;
}

Tween& Tween::SetAdditive(bool additive) {
    if (auto* c = Settable(core_, "SetAdditive", false))
        if (!c->driver || !c->driver->SetAdditive(additive))
            Log::Warning(std::string("Tween::SetAdditive has no meaning for ") +
                         (c->driver ? c->driver->what() : "a sequence"));
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (auto* c = Settable(core_, "SetUpdate", true)) c->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetSpeed(float speed) {
    if (auto* c = Settable(core_, "SetSpeed", true)) {
        // Speed 0 is allowed and differs from a pause: Tick still visits the tween with a step of
        // 0, and IsPlaying() stays true.
        if (!Finite(speed) || speed < 0)
            Log::Warning("Tween::SetSpeed needs a speed of 0 or more");
        else
            c->speed = speed;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = Settable(core_, "SetAutoKill", false)) c->autoKill = autoKill;
    return *this;
}

// Links add up. The tween ends without OnKill when any linked object is gone, and Tweens::Kill,
// Pause and Play find it by each of them.
Tween& Tween::SetLink(Object* object) {
    if (auto* c = Settable(core_, "SetLink", false)) {
        if (object)
            c->links.emplace_back(object);
        else
            Log::Warning("Tween::SetLink with no object");
    }
    return *this;
}

// Each of the On... setters replaces the callback set before, and they still work on a child of a
// sequence.
Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto* c = Settable(core_, "OnStart", false)) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* c = Settable(core_, "OnUpdate", false)) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (auto* c = Settable(core_, "OnStepComplete", false)) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* c = Settable(core_, "OnComplete", false)) c->onComplete = std::move(fn);
    return *this;
}
// Runs for a top-level tween only: killing a sequence marks its children without calling theirs.
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto* c = Settable(core_, "OnKill", false)) c->onKill = std::move(fn);
    return *this;
}

// ---- Tween: control and state ---------------------------------------------------------

void Tween::Play() {
    if (auto* c = Controllable(core_, "Play")) c->paused = false;
}

void Tween::Pause() {
    if (auto* c = Controllable(core_, "Pause")) c->paused = true;
}

void Tween::TogglePause() {
    if (auto* c = Controllable(core_, "TogglePause")) c->paused = !c->paused;
}

void Tween::Restart() {
    if (auto* c = Controllable(core_, "Restart")) RestartNow(*c);
}

void Tween::Complete() {
    if (auto* c = Controllable(core_, "Complete")) CompleteNow(*c);
}

// A plain kill takes effect at once even from the tween's own callback, as the running GoTo stops
// at the flag. Completing first has to wait for that GoTo, so both wishes are left for Guarded.
void Tween::Kill(bool complete) {
    auto* c = Controllable(core_, "Kill");
    if (!c) return;
    if (complete) {
        if (c->busy) {
            c->pendingComplete = c->pendingKill = true;
            return;
        }
        CompleteNow(*c);
    }
    KillCore(*c, true);
}

bool Tween::IsActive() const {
    return core_ && !core_->killed;
}

bool Tween::IsPlaying() const {
    if (!IsActive()) return false;
    // A child's own pause flag is not used while it is in a sequence, so the outermost sequence
    // decides. A tween still in its delay counts as playing.
    const TweenCore& root = Root(*core_);
    return !root.killed && !root.paused && !root.complete && !core_->complete;
}

// Still answers after the tween was killed, since releasing it leaves the flag alone.
bool Tween::IsComplete() const {
    return core_ && core_->complete;
}

// Neither delay nor speed is included: 2 seconds with 3 loops give 6.
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.f;
    if (!includeLoops) return static_cast<float>(core_->duration);
    if (core_->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(core_->duration * core_->loops);
}

// Time on the tween's own clock, delay included: half a second into the body after a delay of 1
// gives 1.5.
float Tween::Elapsed() const {
    return core_ ? static_cast<float>(core_->time) : 0.f;
}

int Tween::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

// ---- Sequence ----------------------------------------------------------------------

namespace {

// The sequence a timeline call may change; null (with a message) otherwise.
TweenCore* Editable(const std::shared_ptr<TweenCore>& core, const char* call) {
    if (!core || core->killed) return nullptr;
    if (!core->sequence) {
        Log::Warning(std::string("Sequence::") + call + " on a tween that is not a sequence");
        return nullptr;
    }
    // Time spent in the delay counts as started here, although `started` is still false.
    if (core->started || core->time > 0 || core->inSequence) {
        Log::Warning(std::string("Sequence::") + call +
                     ": a sequence cannot change once it has started or been added to another");
        return nullptr;
    }
    return core.get();
}

// Keeps the items sorted by start time, which ForwardPass relies on to stop early.
void InsertItem(TweenCore& s, TweenCore::Item item) {
    // After every item starting at the same time or earlier: ties keep the order added.
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), item.at,
                                [](double at, const TweenCore::Item& i) { return at < i.at; });
    s.items.insert(pos, std::move(item));
}

// Negative, infinite and NaN times all become 0.
double Seconds(float s) {
    return Finite(s) ? std::max(static_cast<double>(s), 0.0) : 0.0;
}

}  // namespace

// `append` only picks the name used in warnings. The checks that refuse a tween come before the
// first change, so a refused one stays an independent top-level tween.
void Sequence::Add(double at, const Tween& t, bool append) {
    TweenCore* s = Editable(core_, append ? "Append" : "Insert");
    if (!s) return;
    const std::shared_ptr<TweenCore>& child = t.core();
    if (!child || child->killed) {
        Log::Warning("Sequence: cannot add a tween that has ended or was never made");
        return;
    }
    if (child->inSequence) {
        Log::Warning("Sequence: the tween is already in a sequence");
        return;
    }
    // A cycle would send recursive walks such as TreeAlive and MarkKilled round without end.
    for (TweenCore* p = s; p; p = p->parent.lock().get())
        if (p == child.get()) {
            Log::Warning("Sequence: cannot add a sequence to itself");
            return;
        }
    if (child->started || child->time > 0) {
        Log::Warning("Sequence: cannot add a tween that has already started playing");
        return;
    }
    // An endless child would make the sequence's length infinite, and speed 0 would divide by zero
    // in the span below.
    if (child->loops < 0) {
        Log::Warning("Sequence: a tween inside a sequence cannot loop endlessly; it plays once");
        child->loops = 1;
    }
    if (child->speed <= 0) {
        Log::Warning("Sequence: a tween of speed 0 inside a sequence plays at speed 1");
        child->speed = 1;
    }
    child->inSequence = true;
    // A weak link: the item owns the child, so a strong one back would keep both alive for good.
    child->parent = core_;
    child->paused = false;
    // Child clock time turned into sequence time: delay 1, duration 2, 2 loops and speed 2 take 5
    // / 2 = 2.5, so placed at 3 the sequence lasts at least 5.5.
    double span = child->FullDuration() / child->speed;
    TweenCore::Item item;
    item.at = at;
    item.tween = child;
    InsertItem(*s, std::move(item));
    s->lastAt = at;
    s->duration = std::max(s->duration, at + span);
}

Sequence& Sequence::Append(const Tween& t) {
    if (core_) Add(core_->duration, t, true);
    return *this;
}

// Starts together with whatever was added last, because each timeline call except PrependInterval
// sets lastAt to its own start.
Sequence& Sequence::Join(const Tween& t) {
    if (core_) Add(core_->lastAt, t, true);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    Add(Seconds(at), t, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = Editable(core_, "AppendInterval")) {
        // A Join after an interval therefore starts where the interval begins: after a 2 second
        // tween and an interval of 1, it lands at 2, not 3.
        s->lastAt = s->duration;
        s->duration += Seconds(seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Editable(core_, "PrependInterval")) {
        double d = Seconds(seconds);
        // All items move by the same amount, so their order holds.
        for (auto& it : s->items) it.at += d;
        s->lastAt += d;
        s->duration += d;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = Editable(core_, "AppendCallback")) {
        TweenCore::Item item;
        // Placed exactly at the end without lengthening the sequence; it still runs because a
        // forward pass includes its end point.
        item.at = s->duration;
        item.call = std::move(fn);
        s->lastAt = item.at;
        InsertItem(*s, std::move(item));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = Editable(core_, "InsertCallback")) {
        TweenCore::Item item;
        item.at = Seconds(at);
        item.call = std::move(fn);
        s->lastAt = item.at;
        // A call beyond the current end lengthens the sequence, or the playhead would never reach
        // it.
        s->duration = std::max(s->duration, item.at);
        InsertItem(*s, std::move(item));
    }
    return *this;
}

// ---- Tweens ----------------------------------------------------------------------------

Sequence Tweens::NewSequence() {
    // Starts with no length and grows as items are added; Linear makes the playhead follow the
    // clock evenly. It is listed at once, so unless it is paused the timeline has to be built
    // before the next Tick starts it.
    Tween t = RegisterTween(nullptr, 0.f, Ease::Linear);
    t.core()->sequence = true;
    return Sequence(t.core());
}

Tween Tweens::DelayedCall(Object* owner, float seconds, std::function<void()> fn) {
    Sequence s = NewSequence();
    s.AppendInterval(seconds).AppendCallback(std::move(fn));
    // If the owner goes before the time is up, the call never runs.
    if (owner) s.SetLink(owner);
    return s;
}

namespace {
template <class F>
int ForMatching(Object* target, F&& fn) {
    Sync();
    if (!target) return 0;
    int n = 0;
    // A copy, because `fn` may run callbacks that make new tweens. The flags are read at each
    // step, so one killed by an earlier callback is neither touched nor counted.
    auto snapshot = S().active;
    for (auto& c : snapshot)
        if (!c->killed && !c->inSequence && Matches(*c, target)) {
            fn(*c);
            ++n;
        }
    return n;
}

// Mirrors Tween::Kill for the bulk calls; a busy tween is counted by the caller although it ends
// only after its callback returns.
void KillOne(TweenCore& c, bool complete) {
    if (complete) {
        if (c.busy) {
            c.pendingComplete = c.pendingKill = true;
            return;
        }
        CompleteNow(c);
    }
    KillCore(c, true);
}
}  // namespace

int Tweens::Kill(Object* target, bool complete) {
    return ForMatching(target, [&](TweenCore& c) { KillOne(c, complete); });
}

// Needs its own loop because a null target matches nothing in ForMatching.
int Tweens::KillAll(bool complete) {
    Sync();
    int n = 0;
    auto snapshot = S().active;
    for (auto& c : snapshot)
        if (!c->killed && !c->inSequence) {
            KillOne(*c, complete);
            ++n;
        }
    return n;
}

int Tweens::Pause(Object* target) {
    return ForMatching(target, [](TweenCore& c) { c.paused = true; });
}

int Tweens::Play(Object* target) {
    return ForMatching(target, [](TweenCore& c) { c.paused = false; });
}

// Paused tweens count too, as do completed ones kept by autoKill off.
bool Tweens::IsTweening(Object* target) {
    return ForMatching(target, [](TweenCore&) {}) > 0;
}

int Tweens::ActiveCount() {
    Sync();
    int n = 0;
    for (auto& c : S().active)
        if (!c->killed && !c->inSequence) ++n;
    return n;
}

Ease Tweens::DefaultEase() {
    // Without the sync, a default set before an engine reset would still be returned.
    Sync();
    return S().defaultEase;
}

void Tweens::SetDefaultEase(Ease ease) {
    Sync();
    S().defaultEase = ease;
}

// Called for each new tween, so it returns early once this engine run has its hook; a second hook
// would advance each tween twice per frame.
void Tweens::Install() {
    Sync();
    Service& s = S();
    Engine& e = Engine::Get();
    if (s.hook && s.hookGeneration == e.generation()) return;
    // Either the engine kept the old hook across its reset or dropped it;
    // removing an id it no longer has is harmless.
    if (s.hook) e.RemoveHook(s.hook);
    s.hook = e.AddHook(FramePhase::AfterUpdate, [] { Tick(); });
    s.hookGeneration = e.generation();
}

}  // namespace eng
