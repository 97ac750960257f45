#include "scenes/throw_model.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "art/pictures.h"
#include "platform/core/curve.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/render_data.h"
#include "platform/services/assets.h"
#include "platform/ui/animator.h"
#include "scenes/layers.h"
#include "scenes/venue.h"
#include "shooting/player_shooter.h"

namespace swish {

using eng::Quat;
using eng::Vec3;

// ---- the track ----------------------------------------------------------------------

namespace {

// A smooth curve through one channel of the keys (Catmull-Rom tangents, flat at the ends).
eng::AnimationCurve Channel(const std::vector<ThrowKey>& keys, float (*get)(const ThrowKey&)) {
    std::vector<eng::Keyframe> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        float slope = 0.f;
        if (i > 0 && i + 1 < keys.size())
            slope = (get(keys[i + 1]) - get(keys[i - 1])) / (keys[i + 1].t - keys[i - 1].t);
        out.push_back({keys[i].t, get(keys[i]), slope, slope});
    }
    return eng::AnimationCurve(out);
}

// The throw used when assets/throw.json is missing or bad: the same shot, simpler.
ThrowTrack BuiltInThrow() {
    return ThrowTrack({{0.f, Vec3(0.f), 0.f, 0.f, 0.f},
                       {0.3f, Vec3(0.f, -0.07f, -0.04f), 8.f, -8.f, 0.f},
                       {0.65f, Vec3(0.f, 0.04f, -0.1f), -10.f, -30.f, 0.f},
                       {ShootTest::kReleaseSeconds, Vec3(0.f), 0.f, 25.f, 0.6f},
                       {1.15f, Vec3(0.f, 0.07f, 0.1f), -8.f, 80.f, 1.f},
                       {1.55f, Vec3(0.f, -0.75f, 0.f), 25.f, 55.f, 1.f}},
                      1.6f);
}

}  // namespace

ThrowTrack::ThrowTrack(std::vector<ThrowKey> keys, float duration)
    : keys_(std::move(keys)), duration_(duration) {
    x_ = Channel(keys_, [](const ThrowKey& k) { return k.carry.x; });
    y_ = Channel(keys_, [](const ThrowKey& k) { return k.carry.y; });
    z_ = Channel(keys_, [](const ThrowKey& k) { return k.carry.z; });
    pitch_ = Channel(keys_, [](const ThrowKey& k) { return k.pitch; });
    snap_ = Channel(keys_, [](const ThrowKey& k) { return k.snap; });
    guide_ = Channel(keys_, [](const ThrowKey& k) { return k.guide; });
}

ThrowKey ThrowTrack::Sample(float t) const {
    ThrowKey k;
    if (keys_.empty()) return k;
    k.t = t;
    k.carry = Vec3(x_.Evaluate(t), y_.Evaluate(t), z_.Evaluate(t));
    k.pitch = pitch_.Evaluate(t);
    k.snap = snap_.Evaluate(t);
    k.guide = std::clamp(guide_.Evaluate(t), 0.f, 1.f);
    return k;
}

ThrowTrack ParseThrowTrack(const nlohmann::json& j, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return ThrowTrack{};
    };
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array() || j["keys"].size() < 2)
        return fail("\"keys\" must be a list of at least two keys");
    std::vector<ThrowKey> keys;
    float duration = 1.6f;
    if (j.contains("duration")) {
        if (!j["duration"].is_number()) return fail("\"duration\" must be a number of seconds");
        duration = j["duration"].get<float>();
    }
    auto number = [](const nlohmann::json& k, const char* name, float* out) {
        if (!k.contains(name)) return true;
        if (!k[name].is_number()) return false;
        *out = k[name].get<float>();
        return std::isfinite(*out);
    };
    for (size_t i = 0; i < j["keys"].size(); ++i) {
        const auto& k = j["keys"][i];
        std::string which = "key " + std::to_string(i + 1);
        if (!k.is_object() || !k.contains("t")) return fail(which + " needs a time \"t\"");
        ThrowKey key;
        if (!number(k, "t", &key.t) || !number(k, "pitch", &key.pitch) ||
            !number(k, "snap", &key.snap) || !number(k, "guide", &key.guide))
            return fail(which + ": \"t\", \"pitch\", \"snap\" and \"guide\" must be numbers");
        if (k.contains("carry")) {
            const auto& c = k["carry"];
            if (!c.is_array() || c.size() != 3 || !c[0].is_number() || !c[1].is_number() ||
                !c[2].is_number())
                return fail(which + ": \"carry\" must be three numbers");
            key.carry = Vec3(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
        }
        if (!keys.empty() && key.t <= keys.back().t)
            return fail(which + " must come after the one before");
        keys.push_back(key);
    }
    if (keys.front().t != 0.f) return fail("the first key must be at t 0");
    if (duration < keys.back().t) return fail("\"duration\" must last until the last key");
    ThrowTrack track(std::move(keys), duration);
    // The real ball is launched from the spot at the release: the held one must be there then.
    ThrowKey at = track.Sample(ShootTest::kReleaseSeconds);
    if (glm::length(at.carry) > 0.005f || std::abs(at.pitch) > 0.5f)
        return fail("the ball must be back at the spot (carry 0, pitch 0) at the release, 1.03 s");
    return track;
}

const ThrowTrack& ThrowSettings() {
    static const ThrowTrack track = [] {
        std::string why;
        nlohmann::json j = eng::Assets::Load("throw.json", &why);
        if (!why.empty()) return BuiltInThrow();
        ThrowTrack t = ParseThrowTrack(j, &why);
        if (!why.empty()) {
            eng::Log::Error("assets/throw.json: " + why + "; using the built-in throw");
            return BuiltInThrow();
        }
        return t;
    }();
    return track;
}

// ---- the model ----------------------------------------------------------------------

namespace {

// A rotation whose local y runs along `y` and whose local z is as near `z` as it can be.
Quat Basis(Vec3 y, Vec3 z) {
    y = glm::normalize(y);
    Vec3 x = glm::normalize(glm::cross(y, z));
    z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// Skin barely shines: the soft light of the lit shader, without the highlight
// that leather and painted wood get.
eng::MaterialRef Matte(const char* name, eng::Color c, float shine) {
    auto m = eng::MakeMaterial(name, c);
    m->shine = shine;
    return m;
}

struct HandLook {
    eng::MeshRef blob = eng::Mesh::Sphere(1.f, 16, 12);  // scaled into palms, fingers and muscles
    eng::MeshRef tube = eng::Mesh::Cylinder(1.f, 1.f, 18);  // scaled into sleeves and cuffs
    eng::MaterialRef skin = Matte("skin", {0.87f, 0.63f, 0.49f, 1}, 0.06f);
    eng::MaterialRef skinShade = Matte("skin", {0.80f, 0.56f, 0.43f, 1}, 0.05f);
    eng::MaterialRef nail = Matte("nail", {0.95f, 0.78f, 0.72f, 1}, 0.3f);
    eng::MaterialRef sleeve = Matte("sleeve", {0.12f, 0.30f, 0.78f, 1}, 0.03f);
    eng::MaterialRef cuff = Matte("sleeve", {0.95f, 0.95f, 0.97f, 1}, 0.03f);
};

// The held ball's sphere, one for every model of the same ball size (a model is
// built for every shot).
eng::MeshRef HeldBallMesh(float radius) {
    static float madeFor = 0.f;
    static eng::MeshRef mesh;
    if (!mesh || madeFor != radius) {
        mesh = eng::Mesh::Sphere(radius);
        madeFor = radius;
    }
    return mesh;
}

eng::GameObject* Node(const char* name, eng::Transform* parent, Vec3 pos,
                      Quat rot = eng::QuatIdentity()) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->transform()->setLocalPosition(pos);
    go->transform()->setLocalRotation(rot);
    go->setLayer(Layers::IgnoreRaycast);
    return go;
}

// A scaled blob or tube; it casts a soft shadow on the floor like the rest of the shooter.
eng::GameObject* Piece(const char* name, eng::Transform* parent, const eng::MeshRef& mesh,
                       const eng::MaterialRef& mat, Vec3 pos, Vec3 halfSize,
                       Quat rot = eng::QuatIdentity()) {
    eng::GameObject* go = Node(name, parent, pos, rot);
    go->transform()->setLocalScale(halfSize);
    go->AddComponent<eng::MeshFilter>()->mesh = mesh;
    auto* mr = go->AddComponent<eng::MeshRenderer>();
    mr->material = mat;
    mr->castShadow = true;
    return go;
}

// One finger along the hand's y from `base`, in two bones that curl towards the palm (+z).
void Finger(const HandLook& l, eng::Transform* hand, Vec3 base, float spreadDeg, float len1,
            float len2, float r, float curl1, float curl2) {
    eng::Transform* k1 =
        Node("Knuckle", hand, base, eng::Euler(curl1, 0.f, spreadDeg))->transform();
    Piece("Finger", k1, l.blob, l.skin, Vec3(0, len1 * 0.5f, 0),
          Vec3(r, len1 * 0.5f + r * 0.4f, r * 0.9f));
    eng::Transform* k2 =
        Node("Joint", k1, Vec3(0, len1, 0), eng::Euler(curl2, 0.f, 0.f))->transform();
    Piece("Finger", k2, l.blob, l.skin, Vec3(0, len2 * 0.5f, 0),
          Vec3(r * 0.92f, len2 * 0.5f + r * 0.5f, r * 0.85f));
    // The nail, on the back of the last bone.
    Piece("Nail", k2, l.blob, l.nail, Vec3(0, len2 * 0.62f, -r * 0.62f),
          Vec3(r * 0.62f, len2 * 0.3f, r * 0.3f));
}

// A hand in its own frame: the wrist at the origin, the fingers along +y, the
// palm facing +z; `thumb` is +1 when the thumb lies along +x, -1 along -x.
void Hand(const HandLook& l, eng::Transform* hand, float thumb, float curl) {
    Piece("Wrist", hand, l.blob, l.skinShade, Vec3(0, 0.004f, 0), Vec3(0.029f, 0.026f, 0.021f));
    Piece("Palm", hand, l.blob, l.skin, Vec3(0, 0.05f, 0), Vec3(0.043f, 0.052f, 0.017f));
    // Index to little finger, from the thumb's side.
    const float xs[4] = {0.028f, 0.0095f, -0.0095f, -0.027f};
    const float l1[4] = {0.044f, 0.048f, 0.045f, 0.036f};
    const float l2[4] = {0.040f, 0.044f, 0.041f, 0.032f};
    const float ys[4] = {0.096f, 0.1f, 0.097f, 0.09f};
    const float spread[4] = {7.f, 2.f, -3.f, -9.f};
    for (int i = 0; i < 4; ++i)
        Finger(l, hand, Vec3(thumb * xs[i], ys[i], 0.002f), -thumb * spread[i], l1[i], l2[i],
               i == 3 ? 0.0085f : 0.0097f, curl, curl * 1.2f);
    // The thumb leaves the palm low on its side, turned out and towards the palm.
    eng::Transform* t1 = Node("Thumb", hand, Vec3(thumb * 0.036f, 0.022f, 0.008f),
                              eng::Euler(25.f, thumb * 20.f, -thumb * 48.f))
                             ->transform();
    Piece("ThumbBase", t1, l.blob, l.skinShade, Vec3(0, 0.02f, 0), Vec3(0.014f, 0.028f, 0.012f));
    eng::Transform* t2 =
        Node("ThumbJoint", t1, Vec3(0, 0.042f, 0), eng::Euler(curl * 0.6f, 0.f, thumb * 12.f))
            ->transform();
    Piece("ThumbTip", t2, l.blob, l.skin, Vec3(0, 0.018f, 0), Vec3(0.0108f, 0.024f, 0.0102f));
    Piece("Nail", t2, l.blob, l.nail, Vec3(0, 0.026f, -0.006f), Vec3(0.0068f, 0.011f, 0.0035f));
}

// The forearm in its own frame: the wrist at the origin, the elbow down -y,
// the sleeve over its far half.
void Forearm(const HandLook& l, eng::Transform* arm) {
    Piece("Forearm", arm, l.blob, l.skinShade, Vec3(0, -0.12f, 0), Vec3(0.04f, 0.14f, 0.034f));
    Piece("Muscle", arm, l.blob, l.skin, Vec3(0, -0.22f, 0.004f), Vec3(0.05f, 0.11f, 0.043f));
    Piece("Cuff", arm, l.tube, l.cuff, Vec3(0, -0.28f, 0), Vec3(0.062f, 0.035f, 0.057f));
    Piece("Sleeve", arm, l.tube, l.sleeve, Vec3(0, -0.46f, 0), Vec3(0.07f, 0.32f, 0.065f));
}

// Plays the throw on the hands: reads where the root's animator is in its
// "Throw" state and poses the ball, the shooting wrist and the guide hand.
class ThrowPose : public eng::Component {
public:
    eng::Handle<eng::Animator> anim;
    eng::Handle<eng::Transform> carry, held, snapWrist, guideArm;
    Vec3 carryRest{0.f}, guideRest{0.f};
    Quat snapRest{1, 0, 0, 0}, guideRot{1, 0, 0, 0};

    void LateUpdate() override {
        // Each frame's pose is made afresh from the clip's time: nothing to keep up
        // while nothing draws.
        if (!eng::SceneDrawing::enabled) return;
        float t = anim && anim->IsInState("Throw") ? anim->clipTime() : 0.f;
        ThrowKey k = ThrowSettings().Sample(t);
        Quat tip = eng::Euler(k.pitch, 0.f, 0.f);
        if (carry) {
            carry->setLocalPosition(carryRest + k.carry);
            carry->setLocalRotation(tip);
        }
        if (held) {
            held->setLocalPosition(carryRest + k.carry);
            held->setLocalRotation(tip);
        }
        if (snapWrist) snapWrist->setLocalRotation(snapRest * eng::Euler(k.snap, 0.f, 0.f));
        if (guideArm) {
            // The guide hand opens away from the ball to its side.
            guideArm->setLocalPosition(guideRest + Vec3(-0.08f, -0.02f, -0.02f) * k.guide);
            guideArm->setLocalRotation(eng::Euler(0.f, 0.f, 18.f * k.guide) * guideRot);
        }
    }
};

}  // namespace

// The hands are modelled at a grown-up's size; a little larger reads better at
// the bottom of a phone's screen.
constexpr float kHandScale = 1.3f;

eng::GameObject* BuildThrowModel() {
    const VenueConfig& vc = VenueSettings();
    static const HandLook look;
    eng::GameObject* root = eng::GameObject::Create("ThrowModel");
    eng::Transform* t = root->transform();
    // The model's origin sits below and behind the real ball (ShootTest::InitPlayer);
    // everything that moves with the ball hangs from "Carry" at the ball's centre.
    const Vec3 ball(0.034f, 0.818f, 0.32f);
    eng::Transform* carry = Node("Carry", t, ball)->transform();
    const float r = vc.ballRadius;
    // The hands and sleeves are only looked at: a run that draws nothing builds
    // the joints that the pose moves and the held ball, without the flesh.
    const bool drawn = eng::SceneDrawing::enabled;

    // The shooting hand, behind and under the ball, fingers spread up its back.
    Vec3 rightUp = glm::normalize(Vec3(0.f, 1.f, 0.2f));
    Vec3 rightWrist(0.035f, -0.085f, -r - 0.045f);
    Vec3 rightArmDir = glm::normalize(Vec3(-0.12f, 0.55f, 0.83f));
    eng::Transform* rightArm =
        Node("ArmRight", carry, rightWrist, Basis(rightArmDir, Vec3(0, -0.8f, 0.5f)))->transform();
    if (drawn) Forearm(look, rightArm);
    Quat rightHand =
        glm::inverse(Basis(rightArmDir, Vec3(0, -0.8f, 0.5f))) * Basis(rightUp, Vec3(0, -0.2f, 1));
    eng::Transform* rightWristT = Node("HandRight", rightArm, Vec3(0.f), rightHand)->transform();
    rightWristT->setLocalScale(Vec3(kHandScale));
    if (drawn) Hand(look, rightWristT, -1.f, 24.f);

    // The guide hand on the ball's left side, fingers up.
    Vec3 leftUp = glm::normalize(Vec3(0.15f, 1.f, 0.2f));
    Vec3 leftWrist(-r - 0.04f, -0.1f, -0.035f);
    Vec3 leftArmDir = glm::normalize(Vec3(0.38f, 0.5f, 0.78f));
    Quat leftArmRot = Basis(leftArmDir, Vec3(1, -0.2f, 0));
    eng::Transform* leftArm = Node("ArmLeft", carry, leftWrist, leftArmRot)->transform();
    if (drawn) Forearm(look, leftArm);
    Quat leftHand = glm::inverse(leftArmRot) * Basis(leftUp, Vec3(1, -0.1f, 0));
    eng::Transform* leftHandT = Node("HandLeft", leftArm, Vec3(0.f), leftHand)->transform();
    leftHandT->setLocalScale(Vec3(kHandScale));
    if (drawn) Hand(look, leftHandT, 1.f, 14.f);

    // The ball the hands hold; the real one waits hidden at the spot and takes over at the release.
    eng::GameObject* held =
        Piece("HeldBall", t, HeldBallMesh(r), BallMaterial("ball", vc.ballColor, "ball_seams"),
              ball, Vec3(1.f));

    auto* anim = root->AddComponent<eng::Animator>();
    eng::AnimClip clip;  // timing and the release only: ThrowPose moves the parts
    clip.duration = ThrowSettings().duration();
    clip.Event(ShootTest::kReleaseSeconds, "Release");
    anim->AddState("Idle");
    anim->SetupOneShot("Throw", "Throw", clip, "Idle");

    auto* pose = root->AddComponent<ThrowPose>();
    pose->anim = anim;
    pose->carry = carry;
    pose->held = held->transform();
    pose->carryRest = ball;
    pose->snapWrist = rightWristT;
    pose->snapRest = rightHand;
    pose->guideArm = leftArm;
    pose->guideRest = leftWrist;
    pose->guideRot = leftArmRot;

    // Lets go of the held ball when the clip reaches the release.
    struct ReleaseHider : eng::Component {
        eng::Handle<eng::GameObject> held;
        eng::Handle<eng::Animator> anim;
        void OnEnable() override {
            if (anim)
                Listen(anim->onEvent, [this](const std::string& e) {
                    if (e == "Release" && held) held->SetActive(false);
                });
        }
    };
    auto* hider = root->AddComponent<ReleaseHider>();
    hider->held = held;
    hider->anim = anim;
    return root;
}

}  // namespace swish
