#pragma once
// The tween service: values that move from where they are to where they are
// told over a time, shaped by an easing curve.
//
//   Tweens::Move(ball, spot, 0.5f).SetEase(Ease::OutCubic).SetLink(this).OnComplete([this] {
//   Ready(); }); Tweens::Fade(image, 1.f, 0.2f); Tweens::LocalMove(cam, {0, -0.15f, 0},
//   0.15f).SetAdditive().SetLoops(2, LoopType::Yoyo); Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(cup, 0.8f, 0.3f).SetEase(Ease::OutBack))
//    .Join(Tweens::Fade(cupImage, 1.f, 0.3f))
//    .AppendInterval(0.2f)
//    .AppendCallback([] { ... });
//
// Timing. Every tween advances once per frame, after Update and the routines
// (FramePhase::AfterUpdate), by the scaled frame time, or by the real one with
// SetUpdate(true); a time scale of 0 therefore freezes scaled tweens only. A
// tween made during a frame first moves in that frame's tween phase; one made
// inside a tween callback first moves in the next frame. A tween starts (reads
// its start value from the target) when its delay has passed, not when it is
// made, so a tween placed later in a sequence starts from where the earlier
// ones left the target.
//
// Lifetime. Targets are held through handles: a tween whose target (or any
// object given to SetLink) is destroyed ends at the next frame without calling
// any of its callbacks, so callbacks that use a component other than the
// target should SetLink(that component). Inactive objects keep tweening.
// Engine::Reset() ends every tween, also without callbacks. A Tween is a
// shared handle: it may be kept, copied and queried after its tween has ended;
// calls on an ended tween do nothing.
//
// Set a tween up (delay, loops, speed) before adding it to a sequence: inside
// a sequence it follows the sequence's clock, and the calls that control
// playing (Pause, Play, Kill, Complete, Restart) belong to the sequence.
//
// The service installs its frame hook itself on first use; Tweens::Install()
// may also be called at start-up. Both are idempotent and survive
// Engine::Reset().
#include <functional>
#include <memory>
#include <string>

#include "platform/core/vmath.h"
#include "platform/tween/ease.h"

namespace eng {

class AnimationCurve;
class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class Object;
class RectTransform;
class Text;
class Transform;
struct Color;
struct TweenCore;

/// How a looping tween starts its next round.
enum class LoopType {
    Restart,  // from the start value again
    Yoyo,     // backwards to the start value, then forwards again, ...
};

/// A running tween, a sequence, or nothing (default-constructed; every call does nothing).
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    // ---- set-up (chainable) -------------------------------------------------
    /// Easing curve; tweens start with Tweens::DefaultEase(), sequences, typing and calls with
    /// Linear.
    Tween& SetEase(Ease ease);
    /// A designer's curve instead: progress 0..1 maps to curve.Evaluate(progress).
    Tween& SetEase(const AnimationCurve& curve);
    /// Seconds to wait before starting (negative counts as 0).
    Tween& SetDelay(float seconds);
    /// Plays `loops` times (-1 = until killed; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// The value given is an offset from the start value rather than the end value.
    Tween& SetRelative(bool relative = true);
    /// Goes from the value given to the target's current value instead, and puts
    /// the target at the value given at once. With `relative` the value given is
    /// an offset from the current one. Call it last in the set-up.
    Tween& From(bool relative = false);
    /// The value given is an offset that is added on top of whatever else moves
    /// the target meanwhile (other tweens, game code); additive tweens on one
    /// property add up. For moves, rotations, scales, anchor moves, fades and tints.
    Tween& SetAdditive(bool additive = true);
    /// Real (unscaled) time instead of game time: plays on while the time scale is 0.
    Tween& SetUpdate(bool unscaled);
    /// Plays this much faster (2 = twice as fast); not negative.
    Tween& SetSpeed(float speed);
    /// False keeps a completed tween around (not playing) so that Restart() can replay it.
    Tween& SetAutoKill(bool autoKill);
    /// Ends this tween, silently, when `object` is destroyed (several links may be set).
    Tween& SetLink(Object* object);

    /// Runs once when the tween starts (after its delay).
    Tween& OnStart(std::function<void()> fn);
    /// Runs every time the tween has applied a new value.
    Tween& OnUpdate(std::function<void()> fn);
    /// Runs at the end of every loop, the last one included.
    Tween& OnStepComplete(std::function<void()> fn);
    /// Runs once when the last loop has ended (never for endless loops unless completed).
    Tween& OnComplete(std::function<void()> fn);
    /// Runs once when the tween ends by completing or by Kill (not when its
    /// target or a link is destroyed, nor on Engine::Reset()).
    Tween& OnKill(std::function<void()> fn);

    // ---- control --------------------------------------------------------------
    void Play();
    void Pause();
    void TogglePause();
    /// Back to the start value (and into the delay again) and playing.
    void Restart();
    /// Jumps to the end value, runs OnStepComplete and OnComplete, and (with the
    /// default auto-kill) ends. An endless loop ends at the end of its current round.
    void Complete();
    /// Ends the tween where it is, or at its end value with `complete`.
    void Kill(bool complete = false);

    // ---- state ----------------------------------------------------------------
    /// Not yet ended (a completed tween kept by SetAutoKill(false) is still active).
    bool IsActive() const;
    /// Active, not paused and not completed (also true while waiting out a delay).
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds of one round (includeLoops false) or of all rounds, delay excluded; infinite for
    /// endless loops.
    float Duration(bool includeLoops = true) const;
    /// Seconds played so far, delay included.
    float Elapsed() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    const std::shared_ptr<TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<TweenCore> core_;
};

/// Tweens, intervals and calls laid out on one timeline and played as one tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

    /// Adds a tween after everything added so far.
    Sequence& Append(const Tween& t);
    /// Adds a tween starting together with the last thing added.
    Sequence& Join(const Tween& t);
    /// Adds a tween starting `at` seconds into the sequence.
    Sequence& Insert(float at, const Tween& t);
    /// Adds a pause after everything added so far.
    Sequence& AppendInterval(float seconds);
    /// Moves everything added so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    /// Adds a call after everything added so far.
    Sequence& AppendCallback(std::function<void()> fn);
    /// Adds a call at `at` seconds into the sequence.
    Sequence& InsertCallback(float at, std::function<void()> fn);

    // The set-up calls of Tween, returning the sequence.
    Sequence& SetEase(Ease e) { return Self(Tween::SetEase(e)); }
    Sequence& SetEase(const AnimationCurve& c) { return Self(Tween::SetEase(c)); }
    Sequence& SetDelay(float s) { return Self(Tween::SetDelay(s)); }
    Sequence& SetLoops(int n, LoopType t = LoopType::Restart) {
        return Self(Tween::SetLoops(n, t));
    }
    Sequence& SetUpdate(bool unscaled) { return Self(Tween::SetUpdate(unscaled)); }
    Sequence& SetSpeed(float s) { return Self(Tween::SetSpeed(s)); }
    Sequence& SetAutoKill(bool k) { return Self(Tween::SetAutoKill(k)); }
    Sequence& SetLink(Object* o) { return Self(Tween::SetLink(o)); }
    Sequence& OnStart(std::function<void()> f) { return Self(Tween::OnStart(std::move(f))); }
    Sequence& OnUpdate(std::function<void()> f) { return Self(Tween::OnUpdate(std::move(f))); }
    Sequence& OnStepComplete(std::function<void()> f) {
        return Self(Tween::OnStepComplete(std::move(f)));
    }
    Sequence& OnComplete(std::function<void()> f) { return Self(Tween::OnComplete(std::move(f))); }
    Sequence& OnKill(std::function<void()> f) { return Self(Tween::OnKill(std::move(f))); }

private:
    Sequence& Self(Tween&) { return *this; }
    void Add(double at, const Tween& t, bool append);
};

/// Makes tweens and controls them as a whole.
class Tweens {
public:
    // ---- transforms ---------------------------------------------------------
    /// World position.
    static Tween Move(Transform* t, const Vec3& to, float seconds);
    static Tween MoveX(Transform* t, float to, float seconds);
    static Tween MoveY(Transform* t, float to, float seconds);
    static Tween MoveZ(Transform* t, float to, float seconds);
    static Tween LocalMove(Transform* t, const Vec3& to, float seconds);
    static Tween LocalMoveX(Transform* t, float to, float seconds);
    static Tween LocalMoveY(Transform* t, float to, float seconds);
    static Tween LocalMoveZ(Transform* t, float to, float seconds);
    /// World rotation, the short way; relative: Euler angles added, turning beyond 360 degrees.
    static Tween Rotate(Transform* t, const Vec3& eulerDegrees, float seconds);
    static Tween Rotate(Transform* t, const Quat& to, float seconds);
    static Tween LocalRotate(Transform* t, const Vec3& eulerDegrees, float seconds);
    static Tween LocalRotate(Transform* t, const Quat& to, float seconds);
    /// Local scale.
    static Tween Scale(Transform* t, const Vec3& to, float seconds);
    static Tween Scale(Transform* t, float to, float seconds);

    // ---- UI ---------------------------------------------------------------------
    /// Anchored position of a UI element (where UI elements are placed).
    static Tween AnchorPos(RectTransform* r, const Vec2& to, float seconds);
    static Tween AnchorPosX(RectTransform* r, float to, float seconds);
    static Tween AnchorPosY(RectTransform* r, float to, float seconds);
    /// Alpha of an image or text colour (0..1).
    static Tween Fade(Graphic* g, float alpha, float seconds);
    /// Alpha of a canvas group and everything under it (0..1).
    static Tween Fade(CanvasGroup* g, float alpha, float seconds);
    /// Colour of an image or text, alpha included.
    static Tween Tint(Graphic* g, const Color& to, float seconds);
    /// Fill amount of a filled image (0..1).
    static Tween Fill(Image* i, float to, float seconds);
    /// Types `text` into the widget letter by letter; rich-text tags appear
    /// whole (see TypedText). Linear unless eased otherwise; relative types
    /// after the text already there.
    static Tween Type(Text* t, const std::string& text, float seconds, bool richText = true);

    // ---- values -------------------------------------------------------------
    /// Calls `set` with a value going from `from` to `to` (animated counters,
    /// volumes). `owner` (may be null) ends the tween when destroyed, like SetLink.
    static Tween Float(Object* owner, float from, float to, float seconds,
                       std::function<void(float)> set);
    /// Whole numbers, rounded to nearest.
    static Tween Int(Object* owner, int from, int to, float seconds, std::function<void(int)> set);
    static Tween Vector(Object* owner, const Vec3& from, const Vec3& to, float seconds,
                        std::function<void(const Vec3&)> set);
    /// Calls `fn` once after `seconds` (honours SetUpdate, Pause, Kill).
    static Tween DelayedCall(Object* owner, float seconds, std::function<void()> fn);
    /// An empty sequence, to fill with Append and friends.
    static Sequence NewSequence();

    // ---- all tweens -------------------------------------------------------------
    /// Ends every tween that animates `target` or is linked to it; `target` may
    /// also be a GameObject (its transform and components count). A sequence
    /// holding such a tween ends as a whole. Returns how many ended.
    static int Kill(Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    /// Pauses or resumes every tween of `target` (as Kill matches them).
    static int Pause(Object* target);
    static int Play(Object* target);
    /// True while a tween of `target` (as Kill matches them) is active.
    static bool IsTweening(Object* target);
    /// Active tweens and sequences (a tween inside a sequence does not count alone).
    static int ActiveCount();

    /// Easing of new tweens; OutQuad until changed, and again after Engine::Reset().
    static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);

    /// Registers the per-frame hook (FramePhase::AfterUpdate). Idempotent; made
    /// again automatically after Engine::Reset().
    static void Install();
};

}  // namespace eng
