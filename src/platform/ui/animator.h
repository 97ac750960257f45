#pragma once
// A small state machine standing in for authored animations: named states,
// bool parameters, transitions that play a short scale / alpha / offset /
// rotation tween, states that end on their own after a time, and named clip
// events (a throw's release point, the end of a popup).
//
//   auto* a = panel->AddComponent<Animator>();
//   a->SetupOpenClose(AnimClip::Pop(0.25f, true), AnimClip::Pop(0.2f, false));
//   a->SetBool("Open", true);   // plays the open tween, then state "Opened"
//   a->SetBool("Open", false);  // plays the close tween, then state "Closed"
//
// The pose is applied to this object: scale multiplies the rest local scale,
// offset is added to the rest position (anchoredPosition for UI), rotation to
// the rest Euler angles, and alpha goes to the object's CanvasGroup (one is
// added to UI objects that lack it, so a panel fades with its children), else
// to its Graphic colour.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {

/// Easing curves of the animator's tweens.
enum class AnimEase { Linear, InQuad, OutQuad, OutCubic, InCubic, InOutQuad, OutBack };
float ApplyAnimEase(AnimEase e, float t);

/// What a clip animates; channels not flagged are left alone.
struct AnimPose {
    Vec3 scale{1.f};
    float alpha = 1.f;
    Vec3 offset{0.f};
    Vec3 euler{0.f};
};

struct AnimClip {
    float duration = 0.f;  // seconds; 0 = the pose is reached at once
    bool scale = false, alpha = false, offset = false, rotation = false;
    AnimPose from, to;
    AnimEase ease = AnimEase::OutCubic;
    /// Named moments of the clip (seconds from its start), raised through Animator::onEvent.
    std::vector<std::pair<float, std::string>> events;

    /// Scale and fade in (`in`) or out: 0.85 -> 1 and alpha 0 -> 1, or the reverse.
    static AnimClip Pop(float seconds, bool in);
    /// Fade only.
    static AnimClip Fade(float seconds, float fromAlpha, float toAlpha);
    /// Slide from an offset to rest (in) or from rest to the offset (out), fading too.
    static AnimClip Slide(float seconds, Vec3 away, bool in);
    /// Nothing moves; the clip only takes time (and carries events).
    static AnimClip Wait(float seconds);
    AnimClip& Event(float at, const std::string& name) {
        events.emplace_back(at, name);
        return *this;
    }
};

class Animator : public Component {
public:
    /// Parameter id of a name (stable for a run).
    static int StringToHash(const std::string& name);

    float speed = 1.f;
    /// Runs on real time, so panels still animate while the game is paused.
    bool useUnscaledTime = false;

    /// Raised with the name of a clip event when its moment passes.
    eng::Event<const std::string&> onEvent;
    /// Raised with a state's name when the animator enters it.
    eng::Event<const std::string&> onStateEntered;

    // ---- declaring -----------------------------------------------------------------
    /// Adds a state; entering it plays `clip` and, once that ends, moves to `next` (when set).
    void AddState(const std::string& name, AnimClip clip = {}, const std::string& next = "");
    /// When bool `param` holds `value` (and the animator is not in or heading to `to`,
    /// and is in `from` when that is set), plays `clip` as a transition and then enters `to`.
    /// With `consume`, firing sets the parameter back to false (a trigger).
    void AddTransition(const std::string& param, bool value, const std::string& to,
                       AnimClip clip = {}, const std::string& from = "", bool consume = false);
    /// The state a freshly enabled animator starts in (the first state added by default).
    void SetDefaultState(const std::string& name);
    /// The panel machine: states "Closed" (default) and "Opened"; parameter `param`
    /// true plays `open` and enters "Opened", false plays `close` and enters "Closed".
    void SetupOpenClose(const AnimClip& open, const AnimClip& close,
                        const std::string& param = "Open");
    /// A one-shot: `param` true enters state `state` (its parameter is consumed), which
    /// lasts `clip.duration` and then returns to `back`.
    void SetupOneShot(const std::string& param, const std::string& state, const AnimClip& clip,
                      const std::string& back = "Idle");
    /// True once anything was declared (the animator has a controller).
    bool hasController() const { return !states_.empty() || !transitions_.empty(); }

    // ---- parameters ----------------------------------------------------------------
    void SetBool(const std::string& name, bool v);
    void SetBool(int id, bool v);
    bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    /// Sets a bool that the first transition it fires puts back to false.
    void SetTrigger(const std::string& name) { SetBool(name, true); }

    // ---- state ---------------------------------------------------------------------
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    /// True while a transition's tween plays (the current state is still the old one).
    bool IsInTransition() const { return transition_ >= 0; }
    /// Target of the running transition, empty when none.
    std::string nextState() const;
    /// Seconds spent in the current state's clip (or the running transition).
    float clipTime() const { return clipTime_; }
    /// Jumps to a state at once, playing its clip from the start.
    void Play(const std::string& state);

    /// Advances by `dt` seconds (Update does this with the frame time).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Param {
        int id;
        bool value;
    };
    struct State {
        std::string name;
        AnimClip clip;
        std::string next;
        bool hasPose = false;  // pose held while resting here (end of the way in)
        AnimPose pose;
        AnimClip poseChannels;  // which channels `pose` covers
    };
    struct Transition {
        int param;
        bool value;
        std::string to, from;
        AnimClip clip;
        bool consume;
    };

    State* FindState(const std::string& name);
    void Evaluate();
    void Enter(const std::string& name);
    void StartClip(const AnimClip& clip, bool fromCurrent);
    void ApplyClip(const AnimClip& clip, float t);
    void ApplyPose(const AnimClip& channels, const AnimPose& p);
    void FireEvents(const AnimClip& clip, float from, float to);
    void CaptureRest();

    std::vector<Param> params_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::string defaultState_;
    std::string state_;
    int transition_ = -1;  // index of the running transition
    AnimClip playing_;     // clip of the running transition or state
    float clipTime_ = 0;
    bool stateClipDone_ = true;
    bool evaluating_ = false;

    // Rest pose of the object and what the animator last wrote: a value that game
    // code changed in between becomes the new rest.
    bool restCaptured_ = false;
    Vec3 restScale_{1.f}, restPos_{0.f}, restEuler_{0.f};
    float restAlpha_ = 1.f;
    AnimPose current_;
    Vec3 writtenScale_{1.f}, writtenPos_{0.f}, writtenEuler_{0.f};
    float writtenAlpha_ = 1.f;
};

}  // namespace eng
