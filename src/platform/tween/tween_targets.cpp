// What tweens animate: transforms, UI widgets, typed text and plain values.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/typing.h"
#include "platform/ui/widgets.h"

namespace eng {
namespace {

// ---- arithmetic of the animated types ------------------------------------------------
// Mix lands exactly on `b` at e = 1 (a + (b - a) need not); e may overshoot 0..1.

float Mix(float a, float b, float e) {
    // Without the e == 1 case, going from 1e8 to 0.1 would end on 0, because b - a rounds to -1e8.
    // Nothing is clamped here: 0 to 10 at e = 1.1 gives 11, and the accessors below cut colours,
    // alphas and fills back to 0..1.
    return e == 1.f ? b : a + (b - a) * e;
}
double Mix(double a, double b, float e) {
    return e == 1.f ? b : a + (b - a) * e;
}
Vec2 Mix(const Vec2& a, const Vec2& b, float e) {
    return e == 1.f ? b : a + (b - a) * e;
}
Vec3 Mix(const Vec3& a, const Vec3& b, float e) {
    return e == 1.f ? b : a + (b - a) * e;
}
Color Mix(const Color& a, const Color& b, float e) {
    return e == 1.f ? b : LerpColor(a, b, e);
}

// Add, Sub and Zero let PropertyDriver treat floats, vectors and colours with one body; Color
// works channel by channel, alpha included.
template <class T>
T Add(const T& a, const T& b) {
    return a + b;
}
template <>
Color Add(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
template <class T>
T Sub(const T& a, const T& b) {
    return a - b;
}
template <>
Color Sub(const Color& a, const Color& b) {
    // The result may have negative channels and must keep them: an additive fade from 0.6 to 0.4
    // needs a step of -0.2, which clamping would turn into no step.
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
template <class T>
T Zero() {
    return T(0);
}
template <>
Color Zero() {
    return Color::Clear();
}

Color Clamped(const Color& c) {
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

// ---- a property of an engine object ----------------------------------------------------

// What moving drivers share: the relative and additive modes, and whether the
// start value has been read (after which additivity can no longer change).
class ModalDriver : public TweenDriver {
public:
    // Only stores the flag. PropertyDriver reads it in Begin, when it works out the end value, so
    // there it has to be set before the tween starts.
    bool SetRelative(bool relative) override {
        relative_ = relative;
        return true;
    }
    // Refused once the start is captured: last_ would still be zero while start_ holds the
    // property's own value, so the next Apply would add that whole value on top of the target.
    bool SetAdditive(bool additive) override {
        if (captured_) return false;
        additive_ = additive;
        return true;
    }

protected:
    // captured_ is set by Begin or by SetFrom, whichever comes first, and makes a later Begin do
    // nothing.
    bool captured_ = false, relative_ = false, additive_ = false;
};

// Reads and writes one property; `axis` picks a component for single-axis tweens.
template <class T>
struct Accessor {
    // Plain function pointers, so an accessor can hold no state. The setters and getters cast the
    // Object* without a check, so whoever builds a driver must pair each accessor with an object
    // of the matching type. Whole-property accessors ignore the int.
    T (*get)(Object*, int);
    void (*set)(Object*, int, const T&);
};

template <class T>
class PropertyDriver final : public ModalDriver {
public:
    PropertyDriver(Object* target, GameObject* owner, Accessor<T> access, int axis, const T& value,
                   const char* what)
        : target_(target),
          owner_(owner),
          access_(access),
          axis_(axis),
          value_(value),
          what_(what) {}

    Object* target() const override { return target_.get(); }
    GameObject* owner() const override { return owner_.get(); }
    // Asks the target's handle only; the owner's handle plays no part.
    bool alive() const override { return static_cast<bool>(target_); }
    const char* what() const override { return what_; }

    void Begin() override {
        Object* o = target_.get();
        // After SetFrom the start and end are already fixed, and reading the target again would
        // overwrite them with the value SetFrom has just written.
        if (captured_ || !o) return;
        captured_ = true;
        // Additive wins over relative: the tween runs from zero to the given offset and the
        // property's own value is never recorded, since other movers may change it meanwhile.
        if (additive_) {
            start_ = last_ = Zero<T>();
            end_ = value_;
            return;
        }
        start_ = access_.get(o, axis_);
        // With a start of 5 and a given value of 3, a relative tween ends at 8 and an absolute one
        // at 3.
        end_ = relative_ ? Add(start_, value_) : value_;
    }

    void Apply(float e) override {
        Object* o = target_.get();
        if (!o) return;
        T v = Mix(start_, end_, e);
        // For an offset of 10, going from e = 0.25 to 0.5 makes v 5 and last_ 2.5, so 2.5 is added
        // to whatever the property holds now. Running backwards gives negative steps, so a full
        // yoyo adds up to zero.
        if (additive_) {
            // Only the change since the last frame, so other movers keep theirs.
            access_.set(o, axis_, Add(access_.get(o, axis_), Sub(v, last_)));
            // Must follow the write above, which still needs the previous offset.
            last_ = v;
        } else {
            access_.set(o, axis_, v);
        }
    }

    // Swaps the direction: with a current value of 2 and a given 3, it runs from 3 to 2, or from 5
    // to 2 when relative. The argument alone decides this; the flag from SetRelative is not looked
    // at. An additive tween has no absolute value to start from, so it is refused.
    bool SetFrom(bool relative) override {
        Object* o = target_.get();
        if (!o || additive_) return false;
        T current = access_.get(o, axis_);
        start_ = relative ? Add(current, value_) : value_;
        end_ = current;
        captured_ = true;
        // Written now rather than at the first Apply, so a delayed tween already shows its start
        // value while it waits.
        access_.set(o, axis_, start_);
        return true;
    }

private:
    Handle<Object> target_;
    Handle<GameObject> owner_;
    Accessor<T> access_;
    int axis_;
    T value_;  // as given: the end, an offset, or (From) the start
    // last_ is the offset applied so far and is used in additive mode only.
    T start_{}, end_{}, last_{};
    // Kept as a pointer, not copied, so it must outlive the driver; the callers below pass string
    // literals.
    const char* what_;
};

Transform* AsTransform(Object* o) {
    return static_cast<Transform*>(o);
}

const Accessor<Vec3> kPosition{
    [](Object* o, int) { return AsTransform(o)->position(); },
    [](Object* o, int, const Vec3& v) { AsTransform(o)->setPosition(v); }};
const Accessor<float> kPositionAxis{[](Object* o, int a) { return AsTransform(o)->position()[a]; },
                                    [](Object* o, int a, const float& v) {
                                        // The position is read afresh on each write, so the other
                                        // two axes keep what other movers gave them; MoveX and
                                        // MoveY can therefore run together on one transform.
                                        Vec3 p = AsTransform(o)->position();
                                        p[a] = v;
                                        AsTransform(o)->setPosition(p);
                                    }};
const Accessor<Vec3> kLocalPosition{
    [](Object* o, int) { return AsTransform(o)->localPosition(); },
    [](Object* o, int, const Vec3& v) { AsTransform(o)->setLocalPosition(v); }};
const Accessor<float> kLocalPositionAxis{
    [](Object* o, int a) { return AsTransform(o)->localPosition()[a]; },
    [](Object* o, int a, const float& v) {
        Vec3 p = AsTransform(o)->localPosition();
        p[a] = v;
        AsTransform(o)->setLocalPosition(p);
    }};
const Accessor<Vec3> kScale{
    [](Object* o, int) { return AsTransform(o)->localScale(); },
    [](Object* o, int, const Vec3& v) { AsTransform(o)->setLocalScale(v); }};
// anchoredPosition is a plain field, so the axis version below can write its one component in
// place, with no read and write back of the whole.
const Accessor<Vec2> kAnchorPos{
    [](Object* o, int) { return static_cast<RectTransform*>(o)->anchoredPosition; },
    [](Object* o, int, const Vec2& v) { static_cast<RectTransform*>(o)->anchoredPosition = v; }};
const Accessor<float> kAnchorPosAxis{
    [](Object* o, int a) { return static_cast<RectTransform*>(o)->anchoredPosition[a]; },
    [](Object* o, int a, const float& v) {
        static_cast<RectTransform*>(o)->anchoredPosition[a] = v;
    }};
// Writes alpha alone and leaves the colour channels to others. An overshooting curve that reaches
// 1.1 is stored as 1.
const Accessor<float> kGraphicAlpha{
    [](Object* o, int) { return static_cast<Graphic*>(o)->color.a; },
    [](Object* o, int, const float& v) { static_cast<Graphic*>(o)->color.a = Clamp01(v); }};
const Accessor<Color> kGraphicColor{
    [](Object* o, int) { return static_cast<Graphic*>(o)->color; },
    [](Object* o, int, const Color& v) { static_cast<Graphic*>(o)->color = Clamped(v); }};
const Accessor<float> kGroupAlpha{
    [](Object* o, int) { return static_cast<CanvasGroup*>(o)->alpha; },
    [](Object* o, int, const float& v) { static_cast<CanvasGroup*>(o)->alpha = Clamp01(v); }};
const Accessor<float> kFillAmount{
    [](Object* o, int) { return static_cast<Image*>(o)->fillAmount; },
    [](Object* o, int, const float& v) { static_cast<Image*>(o)->fillAmount = Clamp01(v); }};

// Short-way spherical interpolation that follows an overshooting curve past
// its ends (eng::Slerp stops at them).
Quat ShortSlerp(const Quat& a, const Quat& b, float t) {
    // q and -q are the same rotation, but a negative dot product means the path between them is
    // the long one. Flipping b turns a dot of -0.9 into 0.9. Normalizing afterwards keeps the
    // result a unit rotation when t lies outside 0..1.
    Quat to = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(glm::slerp(a, to, t));
}

// ---- rotations ---------------------------------------------------------------------------

class RotateDriver final : public ModalDriver {
public:
    // `t` is dereferenced here, so it must not be null; RotateTween checks it first. byEuler says
    // which of `to` and `euler` counts, and the other is just a filler.
    RotateDriver(Transform* t, bool local, const Quat& to, const Vec3& euler, bool byEuler)
        : target_(t),
          owner_(t->gameObject()),
          local_(local),
          to_(glm::normalize(to)),
          euler_(euler),
          byEuler_(byEuler) {}

    Object* target() const override { return target_.get(); }
    GameObject* owner() const override { return owner_.get(); }
    bool alive() const override { return static_cast<bool>(target_); }
    const char* what() const override { return local_ ? "a local rotation" : "a rotation"; }

    void Begin() override {
        if (captured_ || !target_) return;
        captured_ = true;
        start_ = Get();
        // Only a relative turn given in Euler angles uses startEuler_. It is taken once, so that
        // Apply adds to fixed angles rather than to ones read back from the target every frame.
        if (relative_ && !additive_) startEuler_ = EulerAngles(start_);
        end_ = byEuler_ ? Euler(euler_) : to_;
    }

    // Three modes. Additive undoes the share applied last time and puts on the new one, so for a
    // 90 degree turn about one axis, going from e = 0.25 to 0.5 takes off 22.5 and adds 45.
    // Relative counts angles: from 30 degrees, a turn of 720 is at 390 at e = 0.5, whereas
    // interpolating between the two end rotations would show no turn at all. Absolute interpolates
    // from start_ to end_ and uses those two exactly at 0 and 1.
    void Apply(float e) override {
        if (!target_) return;
        if (additive_) {
            Quat now = Delta(e);
            Set(Get() * glm::inverse(last_) * now);
            last_ = now;
        } else if (relative_) {
            // Angles are added, so a relative turn may go past 360 degrees.
            Set(byEuler_ ? Euler(startEuler_ + euler_ * e) : start_ * Delta(e));
        } else {
            // The short way round.
            Set(e == 1.f ? end_ : e == 0.f ? start_ : ShortSlerp(start_, end_, e));
        }
    }

    bool SetFrom(bool relative) override {
        if (!target_ || additive_) return false;
        Quat current = Get();
        // A relative offset is added to the current angles, or, given as a quaternion, multiplied
        // on the right and so turned in the object's own frame.
        if (relative)
            start_ = byEuler_ ? Euler(EulerAngles(current) + euler_) : current * to_;
        else
            start_ = byEuler_ ? Euler(euler_) : to_;
        end_ = current;
        // start_ and end_ are both absolute now. Left set, the flag would send Apply down the
        // relative branch, which does not use end_.
        relative_ = false;
        captured_ = true;
        Set(start_);
        return true;
    }

private:
    // Get and Set must agree on the space, local or world, since additive mode writes back what it
    // has just read.
    Quat Get() const { return local_ ? target_->localRotation() : target_->rotation(); }
    void Set(const Quat& q) {
        if (local_)
            target_->setLocalRotation(q);
        else
            target_->setRotation(q);
    }
    // The part of the offset reached at progress e, turned in the object's own frame.
    Quat Delta(float e) const {
        // Euler offsets scale by angle, so 360 degrees at e = 0.5 is a half turn. A quaternion
        // offset holds no count of full turns and goes the short way from identity.
        return byEuler_ ? Euler(euler_ * e) : (e == 1.f ? to_ : ShortSlerp(QuatIdentity(), to_, e));
    }

    Handle<Transform> target_;
    Handle<GameObject> owner_;
    bool local_;
    Quat to_;
    Vec3 euler_;
    bool byEuler_;
    Quat start_ = QuatIdentity(), end_ = QuatIdentity(), last_ = QuatIdentity();
    Vec3 startEuler_{0.f};
};

// ---- typing ------------------------------------------------------------------------------

class TypeDriver final : public TweenDriver {
public:
    TypeDriver(Text* t, const std::string& text, bool richText)
        : target_(t), owner_(t->gameObject()), typed_(text, richText) {}

    Object* target() const override { return target_.get(); }
    GameObject* owner() const override { return owner_.get(); }
    bool alive() const override { return static_cast<bool>(target_); }
    const char* what() const override { return "typing"; }

    // Sets shown_ to -1, which no count equals, so the first Apply writes even at zero letters and
    // so replaces the old text. The prefix is read here and not when the tween is made, so it
    // includes text that earlier tweens of a sequence typed.
    void Begin() override {
        if (!target_) return;
        prefix_ = relative_ ? target_->text : std::string();
        shown_ = -1;
    }

    void Apply(float e) override {
        if (!target_) return;
        // With 20 letters, e = 0.55 shows 11. A curve that dips to -0.1 would give -2 and is held
        // at 0; one that overshoots 1 shows the full text.
        int n = typed_.length();
        // The small allowance keeps k/n from rounding down to k-1 characters.
        int count = e >= 1.f ? n : std::clamp(static_cast<int>(std::floor(e * n + 1e-4f)), 0, n);
        // Most frames fall between two letters and leave the widget alone. Text written by other
        // code in between stays until the next letter, which then replaces it.
        if (count == shown_) return;
        shown_ = count;
        target_->text = prefix_ + typed_.Prefix(count);
    }

    // Takes effect in Begin. From and additive mode are not overridden, so the base class refuses
    // both for typing.
    bool SetRelative(bool relative) override {
        relative_ = relative;
        return true;
    }

private:
    Handle<Text> target_;
    Handle<GameObject> owner_;
    TypedText typed_;
    std::string prefix_;
    int shown_ = -1;
    bool relative_ = false;
};

// ---- plain values --------------------------------------------------------------------------

template <class T>
class ValueDriver final : public TweenDriver {
public:
    // Both ends are given up front, so there is no Begin and no target. The driver counts as alive
    // for good, and an owner can end the tween only through the link set by Float, Int and Vector.
    ValueDriver(const T& from, const T& to, std::function<void(const T&)> set)
        : from_(from), to_(to), set_(std::move(set)) {}
    const char* what() const override { return "a value tween"; }
    void Apply(float e) override {
        if (set_) set_(Mix(from_, to_, e));
    }

private:
    T from_, to_;
    std::function<void(const T&)> set_;
};

// ---- making them ---------------------------------------------------------------------------

bool Check(const void* target, const char* call) {
    // On null the callers return an empty Tween, on which chained set-up calls do nothing, so game
    // code needs no check of its own.
    if (target) return true;
    Log::Warning(std::string("Tweens::") + call + ": no target; nothing to tween");
    return false;
}

template <class T>
Tween Property(Object* target, GameObject* owner, const Accessor<T>& access, int axis,
               const T& value, float seconds, const char* what) {
    // The default easing is read as the tween is made; changing it later leaves existing tweens as
    // they are.
    return RegisterTween(
        std::make_unique<PropertyDriver<T>>(target, owner, access, axis, value, what), seconds,
        Tweens::DefaultEase());
}

Tween TransformTween(Transform* t, const Accessor<Vec3>& a, const Vec3& to, float s,
                     const char* call) {
    if (!Check(t, call)) return {};
    // gameObject() is called on the target, so the null check has to come first. The call name
    // serves both the warning and the driver's what().
    return Property(t, t->gameObject(), a, 0, to, s, call);
}

Tween AxisTween(Transform* t, const Accessor<float>& a, int axis, float to, float s,
                const char* call) {
    if (!Check(t, call)) return {};
    return Property(t, t->gameObject(), a, axis, to, s, call);
}

Tween RotateTween(Transform* t, bool local, const Quat& q, const Vec3& euler, bool byEuler, float s,
                  const char* call) {
    if (!Check(t, call)) return {};
    return RegisterTween(std::make_unique<RotateDriver>(t, local, q, euler, byEuler), s,
                         Tweens::DefaultEase());
}

}  // namespace

Tween Tweens::Move(Transform* t, const Vec3& to, float s) {
    return TransformTween(t, kPosition, to, s, "Move");
}
Tween Tweens::MoveX(Transform* t, float to, float s) {
    return AxisTween(t, kPositionAxis, 0, to, s, "MoveX");
}
Tween Tweens::MoveY(Transform* t, float to, float s) {
    return AxisTween(t, kPositionAxis, 1, to, s, "MoveY");
}
Tween Tweens::MoveZ(Transform* t, float to, float s) {
    return AxisTween(t, kPositionAxis, 2, to, s, "MoveZ");
}
Tween Tweens::LocalMove(Transform* t, const Vec3& to, float s) {
    return TransformTween(t, kLocalPosition, to, s, "LocalMove");
}
Tween Tweens::LocalMoveX(Transform* t, float to, float s) {
    return AxisTween(t, kLocalPositionAxis, 0, to, s, "LocalMoveX");
}
Tween Tweens::LocalMoveY(Transform* t, float to, float s) {
    return AxisTween(t, kLocalPositionAxis, 1, to, s, "LocalMoveY");
}
Tween Tweens::LocalMoveZ(Transform* t, float to, float s) {
    return AxisTween(t, kLocalPositionAxis, 2, to, s, "LocalMoveZ");
}

Tween Tweens::Rotate(Transform* t, const Vec3& euler, float s) {
    // The identity rotation is only a filler here, as the Euler angles count; the quaternion
    // overload passes zero angles in the same way.
    return RotateTween(t, false, QuatIdentity(), euler, true, s, "Rotate");
}
Tween Tweens::Rotate(Transform* t, const Quat& to, float s) {
    return RotateTween(t, false, to, Vec3(0.f), false, s, "Rotate");
}
Tween Tweens::LocalRotate(Transform* t, const Vec3& euler, float s) {
    return RotateTween(t, true, QuatIdentity(), euler, true, s, "LocalRotate");
}
Tween Tweens::LocalRotate(Transform* t, const Quat& to, float s) {
    return RotateTween(t, true, to, Vec3(0.f), false, s, "LocalRotate");
}

Tween Tweens::Scale(Transform* t, const Vec3& to, float s) {
    return TransformTween(t, kScale, to, s, "Scale");
}
Tween Tweens::Scale(Transform* t, float to, float s) {
    // One number scales all three axes: 0.8 becomes (0.8, 0.8, 0.8).
    return TransformTween(t, kScale, Vec3(to), s, "Scale");
}

Tween Tweens::AnchorPos(RectTransform* r, const Vec2& to, float s) {
    if (!Check(r, "AnchorPos")) return {};
    return Property(r, r->gameObject(), kAnchorPos, 0, to, s, "AnchorPos");
}
Tween Tweens::AnchorPosX(RectTransform* r, float to, float s) {
    if (!Check(r, "AnchorPosX")) return {};
    return Property(r, r->gameObject(), kAnchorPosAxis, 0, to, s, "AnchorPosX");
}
Tween Tweens::AnchorPosY(RectTransform* r, float to, float s) {
    if (!Check(r, "AnchorPosY")) return {};
    return Property(r, r->gameObject(), kAnchorPosAxis, 1, to, s, "AnchorPosY");
}

Tween Tweens::Fade(Graphic* g, float alpha, float s) {
    if (!Check(g, "Fade")) return {};
    return Property(g, g->gameObject(), kGraphicAlpha, 0, alpha, s, "Fade");
}
Tween Tweens::Fade(CanvasGroup* g, float alpha, float s) {
    if (!Check(g, "Fade")) return {};
    return Property(g, g->gameObject(), kGroupAlpha, 0, alpha, s, "Fade");
}
Tween Tweens::Tint(Graphic* g, const Color& to, float s) {
    if (!Check(g, "Tint")) return {};
    return Property(g, g->gameObject(), kGraphicColor, 0, to, s, "Tint");
}
Tween Tweens::Fill(Image* i, float to, float s) {
    if (!Check(i, "Fill")) return {};
    return Property(i, i->gameObject(), kFillAmount, 0, to, s, "Fill");
}

Tween Tweens::Type(Text* t, const std::string& text, float s, bool richText) {
    if (!Check(t, "Type")) return {};
    // Linear rather than the default easing, so letters appear at an even pace.
    return RegisterTween(std::make_unique<TypeDriver>(t, text, richText), s, Ease::Linear);
}

Tween Tweens::Float(Object* owner, float from, float to, float s, std::function<void(float)> set) {
    Tween t = RegisterTween(std::make_unique<ValueDriver<float>>(from, to, std::move(set)), s,
                            DefaultEase());
    // The owner is a link, not a target, and is optional; without one the tween depends on no
    // object, and `set` must not use anything that may go away first.
    if (owner) t.SetLink(owner);
    return t;
}

Tween Tweens::Int(Object* owner, int from, int to, float s, std::function<void(int)> set) {
    // Doubles hold every int exactly, so the counter ends on `to` to the unit.
    auto rounded = [set = std::move(set)](const double& v) {
        // Halves round away from zero: counting from 0 to 10, e = 0.25 gives 2.5 and so 3. `set`
        // runs on every Apply, so it can get the same number several times in a row.
        if (set) set(static_cast<int>(std::lround(v)));
    };
    Tween t =
        RegisterTween(std::make_unique<ValueDriver<double>>(from, to, rounded), s, DefaultEase());
    if (owner) t.SetLink(owner);
    return t;
}

Tween Tweens::Vector(Object* owner, const Vec3& from, const Vec3& to, float s,
                     std::function<void(const Vec3&)> set) {
    Tween t = RegisterTween(std::make_unique<ValueDriver<Vec3>>(from, to, std::move(set)), s,
                            DefaultEase());
    if (owner) t.SetLink(owner);
    return t;
}

}  // namespace eng
