/*
 * Runs named states and bool-driven transitions, and writes the resulting pose to the object. Time
 * enters through Step, which moves the playing clip on, raises the events it passed, enters the
 * next state when the clip ends and then looks for a transition to start. A clip's pose is
 * relative to a rest pose, so ApplyPose combines the two and remembers what it wrote in order to
 * notice outside changes. Transitions and state clips share one playing clip and one clock, and a
 * running transition takes precedence.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/widgets.h"

namespace eng {

float ApplyAnimEase(AnimEase e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case AnimEase::Linear:
            return t;
        case AnimEase::InQuad:
            return t * t;
        case AnimEase::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case AnimEase::InCubic:
            return t * t * t;
        case AnimEase::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case AnimEase::InOutQuad:
            // The halves meet at t = 0.5, where both give 0.5.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case AnimEase::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 gives about 1.088, and t = 1 gives exactly 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// ---- clips --------------------------------------------------------------------------

AnimClip AnimClip::Pop(float seconds, bool in) {
    AnimClip c;
    c.duration = seconds;
    c.scale = c.alpha = true;
    AnimPose away;
    away.scale = Vec3(0.85f, 0.85f, 1.f);
    away.alpha = 0.f;
    c.from = in ? away : AnimPose{};
    c.to = in ? AnimPose{} : away;
    // With the overshoot, the scale in passes rest: halfway it is 0.85 + 0.15 * 1.088, about
    // 1.013.
    c.ease = in ? AnimEase::OutBack : AnimEase::InQuad;
    return c;
}

// Both alphas are factors on the object's rest alpha: fading to 0.5 with a rest of 0.8 ends at
// 0.4.
AnimClip AnimClip::Fade(float seconds, float fromAlpha, float toAlpha) {
    AnimClip c;
    c.duration = seconds;
    c.alpha = true;
    c.from.alpha = fromAlpha;
    c.to.alpha = toAlpha;
    c.ease = AnimEase::Linear;
    return c;
}

AnimClip AnimClip::Slide(float seconds, Vec3 away, bool in) {
    AnimClip c;
    c.duration = seconds;
    c.offset = c.alpha = true;
    AnimPose far;
    far.offset = away;
    far.alpha = 0.f;
    c.from = in ? far : AnimPose{};
    c.to = in ? AnimPose{} : far;
    c.ease = in ? AnimEase::OutCubic : AnimEase::InCubic;
    return c;
}

// No channel is flagged, so ApplyPose writes nothing; a positive duration is what makes Enter run
// the clip.
AnimClip AnimClip::Wait(float seconds) {
    AnimClip c;
    c.duration = seconds;
    c.ease = AnimEase::Linear;
    return c;
}

// ---- declaring ------------------------------------------------------------------------

int Animator::StringToHash(const std::string& name) {
    // 32-bit FNV-1a, relying on unsigned wraparound. Parameters are matched by this id alone, so
    // two names with the same hash would share one value.
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return static_cast<int>(h);
}

// The pointer goes into states_, so adding a state can invalidate it; look the state up again
// afterwards.
Animator::State* Animator::FindState(const std::string& name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::AddState(const std::string& name, AnimClip clip, const std::string& next) {
    // Redeclaring a state replaces its clip and successor but keeps the resting pose that
    // AddTransition stored.
    if (State* s = FindState(name)) {
        s->clip = std::move(clip);
        s->next = next;
        return;
    }
    State s;
    s.name = name;
    s.clip = std::move(clip);
    s.next = next;
    states_.push_back(std::move(s));
    if (defaultState_.empty()) defaultState_ = name;
}

void Animator::AddTransition(const std::string& param, bool value, const std::string& to,
                             AnimClip clip, const std::string& from, bool consume) {
    if (!FindState(to)) AddState(to);
    // Resting in the target holds the pose the way in ends with.
    if (State* s = FindState(to); s && (clip.scale || clip.alpha || clip.offset || clip.rotation)) {
        // If several transitions lead to the same state, the last one declared with a flagged
        // channel sets its resting pose.
        s->hasPose = true;
        s->pose = clip.to;
        s->poseChannels = clip;
    }
    int id = StringToHash(param);
    if (std::none_of(params_.begin(), params_.end(), [id](const Param& p) { return p.id == id; }))
        params_.push_back({id, false});
    // Declaration order is priority: Evaluate starts the first transition that matches.
    transitions_.push_back({id, value, to, from, std::move(clip), consume});
}

void Animator::SetDefaultState(const std::string& name) {
    if (!FindState(name)) AddState(name);
    defaultState_ = name;
}

void Animator::SetupOpenClose(const AnimClip& open, const AnimClip& close,
                              const std::string& param) {
    AddState("Closed");
    AddState("Opened");
    SetDefaultState("Closed");
    AddTransition(param, true, "Opened", open);
    AddTransition(param, false, "Closed", close);
    // Must follow the AddTransition calls, which give "Closed" its resting pose. An already
    // enabled panel then takes the closed look at once, without playing the close tween.
    if (isActiveAndEnabled() && state_.empty()) Enter(defaultState_);
}

void Animator::SetupOneShot(const std::string& param, const std::string& state,
                            const AnimClip& clip, const std::string& back) {
    // Added before the one-shot state, so that on an empty animator `back` becomes the default.
    if (!FindState(back)) AddState(back);
    AddState(state, clip, back);
    // The empty clip has zero duration, so the state is entered within Evaluate and its own clip
    // does the timing. Setting the parameter again while the state plays leaves it true, and the
    // state plays once more after returning to `back`.
    AddTransition(param, true, state, {}, "", true);
    if (isActiveAndEnabled() && state_.empty()) Enter(defaultState_);
}

// ---- parameters -------------------------------------------------------------------------

void Animator::SetBool(const std::string& name, bool v) {
    SetBool(StringToHash(name), v);
}

void Animator::SetBool(int id, bool v) {
    auto it =
        std::find_if(params_.begin(), params_.end(), [id](const Param& p) { return p.id == id; });
    // An undeclared parameter is stored too, so a value set before its transition is added is
    // kept.
    if (it == params_.end())
        params_.push_back({id, v});
    else
        it->value = v;
    // Transitions start at once, so a close begun this frame already reads as "in transition".
    if (isActiveAndEnabled()) Evaluate();
}

bool Animator::GetBool(int id) const {
    for (auto& p : params_)
        if (p.id == id) return p.value;
    return false;
}

std::string Animator::nextState() const {
    return transition_ >= 0 ? transitions_[static_cast<size_t>(transition_)].to : std::string();
}

// ---- running --------------------------------------------------------------------------

void Animator::Awake() {
    // A pose applied while the animator was being set up already captured the
    // rest; capturing again would take that pose (a closed panel's alpha 0) as rest.
    if (!restCaptured_) CaptureRest();
}

void Animator::OnEnable() {
    // A freshly enabled animator starts over in its default state, as panels expect
    // when they are switched on again after closing.
    transition_ = -1;
    if (!defaultState_.empty()) Enter(defaultState_);
    // Parameters outlive disabling, so a bool already true here starts its transition right after
    // the default state is entered.
    Evaluate();
}

void Animator::Update() {
    Step(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

// Parameters stay as they are, so a matching transition can leave the state again at the next Step
// that advances. After SetupOpenClose, Play("Opened") with the bool still false leads straight
// into the close tween.
void Animator::Play(const std::string& state) {
    transition_ = -1;
    Enter(state);
}

void Animator::Evaluate() {
    // Handlers raised from StartClip or Enter may call SetBool. The value is stored, but choosing
    // a transition waits for a later Evaluate instead of nesting inside this one.
    if (evaluating_) return;
    evaluating_ = true;
    for (size_t i = 0; i < transitions_.size(); ++i) {
        const Transition& t = transitions_[i];
        if (GetBool(t.param) != t.value) continue;
        if (!t.from.empty() && t.from != state_) continue;
        // During a transition its target counts, not the old state. A half-open panel told to
        // close therefore starts closing, while a repeated open request doesn't restart the tween.
        bool heading = transition_ >= 0 ? transitions_[static_cast<size_t>(transition_)].to == t.to
                                        : state_ == t.to;
        if (heading) continue;
        if (t.consume)
            for (auto& p : params_)
                if (p.id == t.param) p.value = false;
        // Set before StartClip, so handlers of events at time 0 already see the transition as
        // running.
        transition_ = static_cast<int>(i);
        clipTime_ = 0;
        StartClip(t.clip, true);
        if (t.clip.duration <= 0) {
            std::string to = t.to;
            transition_ = -1;
            Enter(to);
        }
        break;
    }
    evaluating_ = false;
}

void Animator::Enter(const std::string& name) {
    state_ = name;
    clipTime_ = 0;
    stateClipDone_ = true;
    if (State* s = FindState(name)) {
        // A zero-length clip with a flagged channel still counts: its end pose is applied now, and
        // the next advancing Step finishes it and follows `next`. A state's own clip takes
        // precedence over the resting pose.
        if (s->clip.duration > 0 || s->clip.scale || s->clip.alpha || s->clip.offset ||
            s->clip.rotation) {
            stateClipDone_ = false;
            // State clips start from their declared `from` pose, unlike transitions, which pick up
            // the current one.
            StartClip(s->clip, false);
        } else if (s->hasPose) {
            ApplyPose(s->poseChannels, s->pose);
        }
    }
    // Raised last, so a handler that calls Play isn't overwritten by the rest of this entry.
    onStateEntered.Raise(name);
}

void Animator::StartClip(const AnimClip& clip, bool fromCurrent) {
    playing_ = clip;
    if (fromCurrent) {
        // An interrupted tween continues from where the object is, without a jump.
        if (clip.scale) playing_.from.scale = current_.scale;
        if (clip.alpha) playing_.from.alpha = current_.alpha;
        if (clip.offset) playing_.from.offset = current_.offset;
        if (clip.rotation) playing_.from.euler = current_.euler;
    }
    // Shows the starting pose right away instead of leaving the old one up until the next Step.
    ApplyClip(playing_, 0.f);
    // Events at 0 are raised here because FireEvents leaves out the start of its interval and
    // would miss them.
    for (auto& [at, name] : playing_.events)
        if (at <= 0) onEvent.Raise(name);
}

void Animator::Step(float dt) {
    dt *= speed;
    // Zero or negative scaled time stops everything, including the check for transitions; the
    // exception lets a zero-length transition finish.
    if (dt <= 0 && !(transition_ >= 0 && playing_.duration <= 0)) return;
    if (transition_ >= 0) {
        float before = clipTime_;
        clipTime_ += dt;
        ApplyClip(playing_, clipTime_);
        FireEvents(playing_, before, clipTime_);
        // Tested again because an event handler may have called Play and ended the transition.
        if (transition_ >= 0 && clipTime_ >= playing_.duration) {
            std::string to = transitions_[static_cast<size_t>(transition_)].to;
            transition_ = -1;
            // Enter resets the clock, so overshoot is dropped: a 0.25 s tween that reaches 0.27
            // starts the next clip at 0.
            Enter(to);
        }
    } else if (!stateClipDone_) {
        float before = clipTime_;
        clipTime_ += dt;
        ApplyClip(playing_, clipTime_);
        FireEvents(playing_, before, clipTime_);
        if (!stateClipDone_ && clipTime_ >= playing_.duration) {
            stateClipDone_ = true;
            State* s = FindState(state_);
            // A state naming itself as `next` loops its clip; with no `next` the last pose is
            // held.
            if (s && !s->next.empty()) Enter(s->next);
        }
    }
    // Catches transitions whose `from` state was entered in this step, and parameters left set
    // while another move was under way.
    Evaluate();
}

// The interval excludes `from` and includes `to`, so neighbouring steps don't raise an event
// twice: one at 0.11 fires in the step from 0.08 to 0.11, not in the next. A long step raises
// several, in the order they were added.
void Animator::FireEvents(const AnimClip& clip, float from, float to) {
    // Copy: a handler may change the animator.
    auto events = clip.events;
    for (auto& [at, name] : events)
        if (at > from && at <= to) onEvent.Raise(name);
}

void Animator::ApplyClip(const AnimClip& clip, float t) {
    // Zero duration maps to the end of the clip, which also avoids dividing by zero.
    float u = clip.duration > 0 ? std::clamp(t / clip.duration, 0.f, 1.f) : 1.f;
    float e = ApplyAnimEase(clip.ease, u);
    AnimPose p;
    p.scale = clip.from.scale + (clip.to.scale - clip.from.scale) * e;
    p.alpha = clip.from.alpha + (clip.to.alpha - clip.from.alpha) * e;
    p.offset = clip.from.offset + (clip.to.offset - clip.from.offset) * e;
    p.euler = clip.from.euler + (clip.to.euler - clip.from.euler) * e;
    ApplyPose(clip, p);
}

void Animator::CaptureRest() {
    // Written values start equal to rest, so the first ApplyPose doesn't mistake the untouched
    // object for one changed by game code.
    restScale_ = writtenScale_ = transform()->localScale();
    restEuler_ = writtenEuler_ = transform()->localEulerAngles();
    if (auto* rt = GetComponent<RectTransform>())
        restPos_ = Vec3(rt->anchoredPosition, 0);
    else
        restPos_ = transform()->localPosition();
    writtenPos_ = restPos_;
    if (auto* cg = GetComponent<CanvasGroup>())
        restAlpha_ = cg->alpha;
    else if (auto* g = GetComponent<Graphic>())
        restAlpha_ = g->color.a;
    writtenAlpha_ = restAlpha_;
    restCaptured_ = true;
}

void Animator::ApplyPose(const AnimClip& ch, const AnimPose& p) {
    if (!restCaptured_) CaptureRest();
    // The tolerance keeps float rounding from passing for a change made by game code.
    auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; };
    if (ch.scale) {
        Vec3 now = transform()->localScale();
        if (!near(now, writtenScale_)) restScale_ = now;  // game code set a new scale: the new rest
        // Built from rest, not from the current scale, so frames don't compound. With rest 2 and
        // factor 0.85 it writes 1.7; if game code then sets 3, the next write at that factor is
        // 2.55.
        writtenScale_ = restScale_ * p.scale;
        transform()->setLocalScale(writtenScale_);
        current_.scale = p.scale;
    }
    if (ch.offset) {
        auto* rt = GetComponent<RectTransform>();
        Vec3 now = rt ? Vec3(rt->anchoredPosition, 0) : transform()->localPosition();
        if (!near(now, writtenPos_)) restPos_ = now;
        writtenPos_ = restPos_ + p.offset;
        if (rt)
            rt->anchoredPosition = Vec2(writtenPos_);
        else
            transform()->setLocalPosition(writtenPos_);
        current_.offset = p.offset;
    }
    if (ch.rotation) {
        Vec3 now = transform()->localEulerAngles();
        // Compares orientations rather than raw angles, since different Euler triples can describe
        // the same rotation.
        if (AngleBetween(Euler(now), Euler(writtenEuler_)) > 0.01f) restEuler_ = now;
        writtenEuler_ = restEuler_ + p.euler;
        transform()->setLocalEulerAngles(writtenEuler_);
        current_.euler = p.euler;
    }
    if (ch.alpha) {
        float* target = nullptr;
        auto* cg = GetComponent<CanvasGroup>();
        // A UI panel fades as a whole, children included.
        if (!cg && GetComponent<RectTransform>()) {
            cg = gameObject()->AddComponent<CanvasGroup>();
            // CaptureRest may have stored the Graphic's own alpha. That colour stays untouched
            // under the new group, so keeping it as the group's rest would apply it twice.
            writtenAlpha_ = restAlpha_ = 1.f;
        }
        if (cg)
            target = &cg->alpha;
        else if (auto* g = GetComponent<Graphic>())
            target = &g->color.a;
        if (target) {
            if (std::fabs(*target - writtenAlpha_) > 1e-4f)
                restAlpha_ = std::clamp(*target, 0.f, 1.f);
            // Rest was refreshed first, so an alpha set by game code during a fade becomes the new
            // full value: setting 0.8 while the factor is 0.5 writes 0.4.
            writtenAlpha_ = restAlpha_ * p.alpha;
            *target = writtenAlpha_;
        }
        // Stores the factor, not the final alpha, because StartClip uses it as the `from` of an
        // interrupting transition.
        current_.alpha = p.alpha;
    }
}

}  // namespace eng
