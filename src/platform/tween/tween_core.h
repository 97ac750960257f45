#pragma once
// Inside of the tween service, shared by its two source files. Not for game code.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/handle.h"
#include "platform/tween/tween.h"

namespace eng {

/// What a tween animates: reads the start value, writes the value at a progress.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// The engine object animated; null for value tweens and calls.
    virtual Object* target() const { return nullptr; }
    /// The scene object the target belongs to (for Kill by GameObject).
    virtual GameObject* owner() const { return nullptr; }
    /// False once the target is gone (always true without a target).
    virtual bool alive() const { return true; }
    /// Reads the start value; called once, when the tween first starts.
    virtual void Begin() {}
    /// Writes the value at eased progress `e` (0 = start, 1 = end; may overshoot).
    virtual void Apply(float e) = 0;
    /// From(): the given value becomes the start, the current one the end, and the
    /// target takes the start value at once. False when not supported.
    virtual bool SetFrom(bool relative) { return false; }
    virtual bool SetRelative(bool relative) { return false; }
    virtual bool SetAdditive(bool additive) { return false; }
    /// For messages: what kind of tween this is.
    virtual const char* what() const = 0;
};

/// One tween or sequence.
struct TweenCore {
    std::unique_ptr<TweenDriver> driver;  // null for sequences

    // Sequence timeline: tweens and calls, ordered by start time (ties keep the order added).
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> call;
        bool fired = false;  // the call ran in the current forward pass
    };
    bool sequence = false;
    std::vector<Item> items;
    double lastAt = 0;                // start of the last thing added, for Join
    double head = 0;                  // sequence playhead within one round, in seconds
    bool inSequence = false;          // added to a sequence, which now drives it
    std::weak_ptr<TweenCore> parent;  // that sequence

    // Set-up.
    double duration = 0;  // one round, seconds
    double delay = 0;
    int loops = 1;  // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool hasCurve = false;
    AnimationCurve curve;
    double speed = 1;
    bool unscaled = false;
    bool autoKill = true;
    std::vector<Handle<Object>> links;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Play state.
    double time = 0;       // own clock, delay included
    bool started = false;  // the delay has passed and the start value was read
    bool paused = false;
    bool complete = false;
    bool killed = false;
    int completedLoops = 0;
    // A top-level tween being advanced; control calls from its own callbacks wait for the end.
    bool busy = false;
    bool pendingComplete = false, pendingKill = false, pendingRestart = false;

    /// Delay plus every round; infinite for endless loops.
    double FullDuration() const;
};

/// Registers a new tween with the service and returns its handle.
Tween RegisterTween(std::unique_ptr<TweenDriver> driver, float seconds, Ease ease);

}  // namespace eng
