/*
 * Puts together the shared part of a game scene: venue, crowd, camera rig, sound players, canvas
 * and the hoop's offer visuals, plus builders for HUD pieces and the shooter templates.
 * BuildGameScene clears the file-wide g_scene and fills it step by step; DressHoop and
 * BuildPlayerShooter then read the ring, canvas and camera look from it, so the scene has to be
 * built before the player's template is. Camera numbers come from camera.json, with built-in
 * values behind them. Colours come from the venue's entry laid over the shared venue settings, by
 * one helper that the background painting uses too.
 */
#include "scenes/game_scene.h"

#include <limits>

#include "art/looks.h"
#include "art/pictures.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/particles.h"
#include "platform/scene/render_data.h"
#include "platform/services/config_reader.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/energy_bar.h"
#include "rules/game_controller.h"
#include "scenes/layers.h"
#include "scenes/player_settings.h"
#include "scenes/throw_model.h"
#include "scenes/ui_kit.h"
#include "services/ad_manager.h"
#include "services/sound_controller.h"
#include "shell/ball_store.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/main_camera_core.h"
#include "shooting/miss_cue.h"
#include "shooting/player_shooter.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

namespace {

// Nothing runs under a full-screen ad or video: the game's clock, throws and competitor
// are held from the moment one covers the screen until the last has gone.
class AdHold : public eng::Component {
public:
    // The event carries the new state, so the hold changes the moment it fires and does not wait
    // for the next Update.
    void OnEnable() override {
        Listen(AdOverlay::EventCovering, [](bool up) { Hold(up); });
    }
    // A controller made while an ad is up is held too.
    void Update() override { Hold(AdOverlay::Covering()); }

private:
    // With no controller the call is dropped; Update repeats it, so a controller made later gets
    // the current state. SetAdHold therefore receives the same value many times over.
    static void Hold(bool up) {
        if (GameController::share) GameController::share->SetAdHold(up);
    }
};
// One object serves every game scene. CurrentGameScene returns a reference to it, so a reference
// kept across a rebuild shows the new scene's objects.
GameScene g_scene;

// Passed as -kAny to kAny it leaves a number from the file without a limit.
constexpr float kAny = std::numeric_limits<float>::infinity();

// A curve of keys [time, value, inTangent, outTangent]; one bad key keeps the built-in curve.
void ReadCurve(eng::ConfigReader& r, const std::string& path, eng::AnimationCurve& out) {
    const size_t n = r.List(path, 1);
    std::vector<eng::Keyframe> keys;
    for (size_t i = 0; i < n; ++i) {
        float k[4];
        // Keys are gathered in a separate list and `out` is untouched until all have been read, so
        // a bad third key cannot leave a curve of two keys behind. The path asked for is, for
        // example, "followCurve[2]".
        if (!r.Floats(path + "[" + std::to_string(i) + "]", k, 4, -kAny, kAny)) return;
        keys.push_back({k[0], k[1], k[2], k[3]});
    }
    // An empty list also keeps the built-in curve; a curve without keys would give the camera
    // nothing to follow.
    if (n > 0) out = eng::AnimationCurve(keys);
}

// Starts from the struct's defaults and the two curves below, then lets camera.json replace them
// value by value. If the file cannot be read, the defaults are returned as they stand.
CameraConfig LoadCameraConfig() {
    CameraConfig c;
    // Keys are time, value, in-tangent, out-tangent. This one passes 0.32 at 0.5 and reaches 1 at
    // 1.6 with a flat tangent, so it ends softly; the height path is already at 0.95 by 0.6 and
    // rises early.
    c.followCurve =
        eng::AnimationCurve({{0, 0, 0, 0.4f}, {0.5f, 0.32f, 0.9f, 0.9f}, {1.6f, 1, 0, 0}});
    c.heightPath =
        eng::AnimationCurve({{0, 0, 2.2f, 2.2f}, {0.6f, 0.95f, 0.3f, 0.3f}, {1, 1, 0, 0}});
    eng::ConfigReader r = eng::ConfigReader::Load("camera.json");
    if (!r.Readable()) return c;
    r.Float("fieldOfView", c.fieldOfView, 10.f, 120.f);
    r.Float("moveSpeed", c.moveSpeed, -kAny, kAny);
    // Three floats are written from the address of x onwards, which relies on Vec3 keeping x, y
    // and z side by side in that order.
    r.Floats("cameraDeltaPos", &c.cameraDeltaPos.x, 3, -kAny, kAny);
    r.Floats("lookTarget", &c.lookTarget.x, 3, -kAny, kAny);
    ReadCurve(r, "followCurve", c.followCurve);
    ReadCurve(r, "heightPath", c.heightPath);
    r.Float("practiceSpot.angle", c.practiceAngle, -kAny, kAny);
    r.Float("practiceSpot.z", c.practiceZ, -kAny, kAny);
    // Anything past half a second is no buzz but a fault in the file.
    r.Int("vibration.goalMs", c.goalVibrationMs, 0, 500);
    r.Int("vibration.swishMs", c.swishVibrationMs, 0, 500);
    r.LogErrors("using the built-in value");
    return c;
}

// Position and angles are local to `parent`; with a null parent, as for the crowd, they are world
// values. The part goes on IgnoreRaycast so that scenery does not stop the aiming ray.
eng::GameObject* Part(const char* name, eng::Transform* parent, eng::MeshRef mesh,
                      eng::MaterialRef mat, Vec3 pos, Vec3 euler = Vec3(0.f)) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->AddComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<eng::MeshRenderer>()->material = std::move(mat);
    go->transform()->setLocalPosition(pos);
    go->transform()->setLocalEulerAngles(euler);
    go->setLayer(Layers::IgnoreRaycast);
    return go;
}

// A picture facing the court (-z), u along x and v along y.
eng::MeshRef Backdrop(float w, float h) {
    // The quad is centred on its own origin, so the caller places its middle: 4.5 high at y 2.7,
    // it reaches from 0.45 to 4.95.
    auto m = std::make_shared<eng::Mesh>();
    m->name = "backdrop";
    m->positions = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
    m->normals.assign(4, Vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Takes the ring and the camera look from g_scene as they are when it runs. Before BuildGameScene
// has filled them both handles are empty, and the shooter would have no hoop to refer to.
eng::GameObject* BuildPlayerShooter() {
    const CameraConfig& cc = CameraSettings();
    eng::GameObject* go = eng::GameObject::Create("Player");
    auto* s = go->AddComponent<ShootTest>();
    s->_ballPrefab = BallPrefab();
    s->_ringTrans = g_scene.ring;
    s->_cameraDefaultLook = g_scene.cameraLook;
    s->_cameraDeltaPos = cc.cameraDeltaPos;
    s->_goalVibrationMs = cc.goalVibrationMs;
    s->_swishVibrationMs = cc.swishVibrationMs;
    const PlayerConfig& pc = PlayerSettings();
    s->_forceFactor = pc.forceFactor;
    s->_verticalMoveConstant = pc.verticalMoveConstant;
    s->_rotateVerticalDeg = pc.rotateVerticalDeg;
    // Fetched by name, so this template depends on "Prefabs/ThrowModel" being registered too;
    // RegisterShooterTemplates does both together.
    s->Player = eng::Resources::Load("Prefabs/ThrowModel");
    return go;
}
// Keeps a UI element over a point of the 3D scene (the hoop's lit edge and sign).
class FollowWorldPoint : public eng::Component {
public:
    eng::Handle<eng::Transform> target;
    Vec3 offset{0.f};
    void LateUpdate() override {
        auto* rt = eng::RememberedComponent(rect_, this);
        if (!target || !rt || !eng::Camera::main) return;
        float w = static_cast<float>(eng::Screen::width),
              h = static_cast<float>(eng::Screen::height);
        Vec3 p = eng::Camera::main->WorldToScreenPoint(target->position() + offset, w, h);
        // z is the depth in front of the camera. At zero or less the point lies level with or
        // behind it and has no usable screen position, so the element stays where it last was.
        if (p.z <= 0) return;
        Vec2 c = eng::Canvas::ScreenToCanvas({p.x, p.y});
        // Both anchors go to the canvas corner so that the converted point can be used directly as
        // the offset. With another anchor the element would sit shifted by that anchor's distance
        // from the corner.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = c;
    }

private:
    eng::Handle<eng::RectTransform> rect_;
};

// The words on the hoop's bonus sign ("+4", "+1 BALL", "+5 s") and its colour,
// faded in and out with the sign: a shape and its words tell the offers apart.
class BonusSignWords : public eng::Component {
public:
    eng::Handle<eng::Image> sign, glyph;
    eng::Handle<eng::Text> text;
    void LateUpdate() override {
        HoopCore* hoop = HoopCore::share.get();
        if (!sign || !text || !hoop) return;
        // The alpha is read back from the sign and passed on to the words and the small ball, so
        // fading the sign's colour fades all three together.
        float a = sign->color.a;
        HoopBonusType type = hoop->_bonusType;
        // Colour alone is replaced, with the alpha kept. Any type other than BALL and TIME gets
        // the gold of a score offer.
        sign->color = type == HoopBonusType::BALL   ? Color{0.35f, 0.8f, 1.f, a}
                      : type == HoopBonusType::TIME ? Color{1.f, 0.45f, 0.6f, a}
                                                    : Color{1.f, 0.78f, 0.2f, a};
        std::string value = "+" + std::to_string(hoop->_value);
        std::string words = type == HoopBonusType::SCORE  ? value
                            : type == HoopBonusType::BALL ? value + " BALL"
                            : type == HoopBonusType::TIME ? value + " s"
                                                          : "";
        // Compared first, because the words stay the same over many frames and need setting just
        // when the offer changes.
        if (text->text != words) text->text = words;
        text->color.a = a;
        // The extra ball's sign carries a small ball above its words; the others their words in the
        // middle.
        bool ball = type == HoopBonusType::BALL;
        if (auto* rt = text->GetComponent<eng::RectTransform>())
            rt->anchoredPosition = Vec2(0, ball ? -18.f : 0.f);
        // Longer words get smaller type to fit the same box: 24 for "+1 BALL", 30 for "+5 s", 40
        // for "+4".
        text->fontSize = ball ? 24.f : type == HoopBonusType::TIME ? 30.f : 40.f;
        if (glyph) glyph->color.a = ball ? a : 0.f;
    }
};

// Makes a single burst: all `count` particles leave at time 0 with a speed between half of `speed`
// and the whole, so 2.5 gives 1.25 to 2.5. They live 0.5 to 0.9 s, and their colours lie between
// `a` and `b`.
eng::ParticleSystem* Burst(eng::Transform* at, const std::string& name, Color a, Color b, int count,
                           int look, float speed) {
    eng::GameObject* go = eng::GameObject::Create(name, at);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->startColor = a;
    ps->startColor2 = b;
    ps->randomBetweenColors = true;
    ps->bursts = {{0.f, count}};
    ps->duration = 0.3f;
    ps->startSpeedMin = speed * 0.5f;
    ps->startSpeedMax = speed;
    ps->startSizeMin = 0.04f;
    ps->startSizeMax = 0.09f;
    ps->startLifetimeMin = 0.5f;
    ps->startLifetimeMax = 0.9f;
    ps->shape = eng::ParticleSystem::Shape::Sphere;
    ps->shapeRadius = 0.2f;
    ps->gravityModifier = 0.4f;
    ps->look = look;
    return ps;
}

// The hoop's offer visuals and its effects.
void DressHoop() {
    // Has to run after the ring and the canvas are in g_scene. If either or the hoop is missing,
    // the whole dressing is skipped and no half of it is left behind.
    HoopCore* hoop = HoopCore::share.get();
    const GameScene& gs = g_scene;
    if (!hoop || !gs.canvas || !gs.ring) return;
    eng::Transform* canvas = gs.canvas->transform();
    // Edge and sign start with alpha 0, so no offer shows at first. Their position of {0, 0} does
    // not matter, as FollowWorldPoint moves them.
    eng::Image* edge = ui::Picture(canvas, "HoopEdge", "glow", {0, 0}, {240, 90}, {1, 1, 1, 0});
    auto* f1 = edge->gameObject()->AddComponent<FollowWorldPoint>();
    f1->target = gs.ring;
    eng::Image* sign = ui::Picture(canvas, "BonusSign", "circle", {0, 0}, {96, 96}, {1, 1, 1, 0});
    auto* f2 = sign->gameObject()->AddComponent<FollowWorldPoint>();
    f2->target = gs.ring;
    // Lifts the sign 0.75 above the ring and sets it 0.35 back, away from the court, which lies
    // towards -z.
    f2->offset = Vec3(0, 0.75f, 0.35f);
    hoop->_hoopEdge = edge;
    hoop->_bonusImage = sign;
    hoop->_edgeColors = {{1.f, 0.85f, 0.2f, 1}, {0.35f, 0.85f, 1.f, 1}, {1.f, 0.35f, 0.55f, 1}};
    // +2, +4, +6, extra ball, extra time: each its own shape, and its words on it.
    for (const char* s : {"circle", "icon_star", "icon_heart", "rounded", "icon_clock"})
        hoop->_bonusSprites.push_back({s, 96, 96});
    auto* words = sign->gameObject()->AddComponent<BonusSignWords>();
    words->sign = sign;
    words->text = ui::Label(sign->transform(), "BonusSignText", "", {0, 0}, {150, 50}, 34);
    words->text->outline = ui::kTextOutline;
    words->glyph = ui::Picture(sign->transform(), "BonusSignBall", "icon_ball", {0, 16}, {34, 34},
                               {1, 1, 1, 0});
    eng::Transform* ring = gs.ring.get();
    hoop->_goalEffects = {
        Burst(ring, "GoalEffect_Normal", {1, 1, 1, 1}, {1, 0.8f, 0.4f, 1}, 30, Look::Spark, 2.5f),
        Burst(ring, "GoalEffect_Clear", {1, 0.85f, 0.2f, 1}, {1, 1, 0.6f, 1}, 60, Look::Star, 3.5f),
        Burst(ring, "GoalEffect_Hoop", {0.35f, 0.85f, 1, 1}, {1, 1, 1, 1}, 40, Look::Spark, 3.f),
    };
    // The board is looked up beside the ring, under their common parent. Without one the hit
    // effect hangs on the ring, so _hitEffect is set in either case.
    eng::Transform* board = ring->parent() ? ring->parent()->Find("Board") : nullptr;
    hoop->_hitEffect =
        Burst(board ? board : ring, "HitEffect", {1, 1, 1, 1}, {1, 1, 1, 1}, 35, Look::Spark, 2.f);
}

}  // namespace

// The file is read at the first call and the result kept for the rest of the run, so a later
// change to camera.json shows after a restart.
const CameraConfig& CameraSettings() {
    static CameraConfig c = LoadCameraConfig();
    return c;
}

const GameScene& CurrentGameScene() {
    return g_scene;
}

void RegisterShooterTemplates() {
    eng::Resources::Register("Prefabs/Player", BuildPlayerShooter);
    eng::Resources::Register("Prefabs/ThrowModel", BuildThrowModel);
}

// The background is made before the fill so that it lies underneath. At 420 x 30 against 412 x 22
// it leaves a rim of 4 around the fill.
EnergyBar* BuildEnergyBar(eng::Transform* h) {
    eng::GameObject* energy = ui::Node(h, "EnergyBar", {0, -170}, {420, 34}, {0.5f, 1.f});
    auto* eb = energy->AddComponent<EnergyBar>();
    eng::Image* barBg = ui::Picture(energy->transform(), "EnergyBg", "bar_bg", {0, 0}, {420, 30});
    eng::Image* bar = ui::Picture(energy->transform(), "EnergyFill", "bar_fill", {0, 0}, {412, 22},
                                  {1, 0.62f, 0.15f, 1});
    bar->type = eng::Image::Type::Filled;
    bar->fillAmount = 0.f;
    eb->_bar = bar;
    eb->_barBg = barBg;
    eb->_text = ui::Label(energy->transform(), "EnergyText", "X1", {260, 0}, {80, 34}, 28);
    // Two looks per list, kept in the same order in all three: the fill's picture is the same in
    // both, the background goes from "bar_bg" to "glow" and the text from white to orange.
    eb->_barSprites = {eng::Sprite{"bar_fill", 412, 22}, eng::Sprite{"bar_fill", 412, 22}};
    eb->_bgSprites = {eng::Sprite{"bar_bg", 420, 30}, eng::Sprite{"glow", 420, 30}};
    eb->_textColors = {Color{1, 1, 1, 1}, Color{1, 0.5f, 0.1f, 1}};
    return eb;
}

PlusScoreText* BuildPointsPopup(eng::Transform* h) {
    eng::GameObject* pop = ui::Node(h, "PlusScore", {0, 120}, {520, 140});
    auto* plus = pop->AddComponent<PlusScoreText>();
    plus->_descText = ui::Label(pop->transform(), "PlusScoreDesc", "", {0, 36}, {520, 50}, 40);
    plus->_scoreText = ui::Label(pop->transform(), "PlusScoreValue", "", {0, -20}, {520, 60}, 50);
    plus->_descText->outline = plus->_scoreText->outline = ui::kTextOutline;
    plus->_colors = {{1, 1, 1, 1}, {1, 0.85f, 0.2f, 1}, {0.45f, 0.85f, 1, 1}};
    plus->_descColors = {{1, 1, 1, 1}, {1, 0.6f, 0.1f, 1}, {0.45f, 0.85f, 1, 1}};
    auto* popAnim = pop->AddComponent<eng::Animator>();
    // The event sits exactly at the clip's length, 1.1 s, so that AnimationComplete comes once the
    // rise is over. Change the two numbers together: an event earlier than the end would cut the
    // rise short.
    eng::AnimClip rise = eng::AnimClip::Slide(1.1f, Vec3(0, 110, 0), false);
    rise.Event(1.1f, "AnimationComplete");
    popAnim->AddState("Show", rise);
    pop->SetActive(false);
    return plus;
}

eng::Text* BuildShotTipText(eng::Transform* h) {
    // Over the court between the hoop's stand and the ball: clear of the white
    // board and of the rim, outlined so that it reads on every venue's floor.
    auto* tip = ui::Label(h, "ShotTip", "", {0, -235}, {600, 50}, 32, {0.85f, 0.95f, 1, 1});
    tip->outline = ui::kTextOutline;
    return tip;
}

MissCue* BuildMissPopup(eng::Transform* h) {
    eng::GameObject* pop = ui::Node(h, "MissPopup", {0, 120}, {520, 120});
    auto* text = ui::Label(pop->transform(), "MissText", "MISS", {0, 0}, {520, 90}, 64,
                           {1.f, 0.42f, 0.32f, 1});
    text->outline = ui::kTextOutline;
    // Drops a little and fades, quicker than a goal's popup: a miss is told, not dwelt on.
    auto* anim = pop->AddComponent<eng::Animator>();
    eng::AnimClip drop = eng::AnimClip::Slide(0.8f, Vec3(0, -60, 0), false);
    drop.ease = eng::AnimEase::InQuad;
    drop.Event(0.8f, "Hide");
    // The third argument names the state that follows, so the popup takes 0.12 s to pop in and 0.8
    // s to drop, about 0.92 s until Hide.
    anim->AddState("Show", eng::AnimClip::Pop(0.12f, true), "Drop");
    anim->AddState("Drop", drop);
    pop->AddComponent<AnimateComplete>();
    pop->SetActive(false);
    // The cue sits on the parent and not on the popup, because the popup is inactive between
    // misses and a component on it would be inactive as well.
    auto* cue = h->gameObject()->AddComponent<MissCue>();
    cue->_popup = pop;
    return cue;
}

BonusTips BuildBonusTips(eng::Transform* h, float activeY) {
    BonusTips tips;
    auto* active = ui::Label(h, "BonusActiveTip", "Bank it off the board for the bonus!",
                             {0, activeY}, {600, 40}, 26, {0.5f, 0.9f, 1, 1}, {0.5f, 1.f});
    active->outline = ui::kTextOutline;
    active->gameObject()->SetActive(false);
    // Below the points popup, which rises at the same moment.
    auto* got = ui::Label(h, "BonusGetTip", "BONUS!", {0, -60}, {400, 70}, 56, {1, 0.85f, 0.2f, 1});
    got->outline = ui::kTextOutline;
    // Pops in, stays a moment and goes by itself.
    auto* anim = got->gameObject()->AddComponent<eng::Animator>();
    eng::AnimClip stay = eng::AnimClip::Wait(1.2f);
    // Hide comes at the end of the wait. With the 0.25 s pop before it, "BONUS!" is up for about
    // 1.45 s.
    stay.Event(1.2f, "Hide");
    anim->AddState("Show", eng::AnimClip::Pop(0.25f, true), "Stay");
    anim->AddState("Stay", stay);
    got->gameObject()->AddComponent<AnimateComplete>();
    got->gameObject()->SetActive(false);
    // These are plain pointers, unlike the handles of GameScene: they do not turn empty when the
    // objects go, so whoever keeps them longer should put them into handles.
    tips.active = active->gameObject();
    tips.got = got->gameObject();
    return tips;
}

// The venue's own dressing from assets/venues.json; the geometry stays the same.
struct Dressing {
    VenueConfig config;
    // The camera's background where the venue's entry gives none, or where the number has no
    // entry.
    eng::Color background{0.1f, 0.1f, 0.15f, 1};
};

// Venue numbers count from 1, so venue 3 reads all[2]. Zero, a negative number or one past the
// list gets the shared settings unchanged.
Dressing DressingFor(int venueNumber) {
    // The shared settings are copied here, so the colours set below stay with this venue and do
    // not leak into VenueSettings().
    Dressing d{VenueSettings()};
    const std::vector<VenueEntry>& all = Venues();
    if (venueNumber < 1 || static_cast<size_t>(venueNumber) > all.size()) return d;
    const VenueEntry& v = all[static_cast<size_t>(venueNumber - 1)];
    if (v.floorColor) d.config.floorColor = *v.floorColor;
    if (v.paintColor) d.config.paintColor = *v.paintColor;
    if (v.wallColor) d.config.wallColor = *v.wallColor;
    if (v.background) d.background = *v.background;
    return d;
}

// Goes through DressingFor, so a venue without a paint colour of its own, or an unknown number,
// gives the shared one.
eng::Color VenueAccent(int venueNumber) {
    return DressingFor(venueNumber).config.paintColor;
}

// Uses the same DressingFor result as BuildGameScene; with other colours here the pictures painted
// ahead would not be the ones the scene asks for.
void PaintGameSceneAhead(int venueNumber) {
    PaintVenueAhead(DressingFor(venueNumber).config);
    // The ball is painted ahead just when there is saved data, a profile for the ball in use and a
    // material on it; otherwise this step is left out.
    if (GlobalData::share)
        if (const BallProfile* p = Ball::GetProfile(GlobalData::share->UsingBall()); p && p->mat)
            eng::PaintAhead(p->mat);
}

const GameScene& BuildGameScene(int venueNumber) {
    // Emptied first, so that a step which reads g_scene too early finds an empty handle and not an
    // object of the scene before.
    g_scene = GameScene{};
    Dressing dressing = DressingFor(venueNumber);
    // The dressing differs from the shared settings in colours alone, so the floor sizes read from
    // VenueSettings() below fit the venue built here.
    Venue v = BuildVenue(dressing.config);
    const CameraConfig& cc = CameraSettings();
    g_scene.ring = v.ring;

    // A crowd in the stands behind the hoop.
    const VenueConfig& vc = VenueSettings();
    auto crowd = eng::MakeMaterial("crowd", {1, 1, 1, 1}, "crowd");
    crowd->tileSize = {4, 2};  // one picture per 4 x 2 m of stand, whatever the backdrop's size
    // The floor's corners are 2D: their y is the world's z. The picture stands 0.05 in front of
    // the floor's far edge so that it does not share a plane with whatever stands on that edge.
    Part("Crowd", nullptr, Backdrop(vc.floorMax.x - vc.floorMin.x, 4.5f), crowd,
         Vec3(0.f, 2.7f, vc.floorMax.y - 0.05f));
    // And along both sides, on the drawn side walls (seen behind the hoop from the wide spots).
    float length = vc.floorMax.y - vc.floorMin.y, midZ = (vc.floorMin.y + vc.floorMax.y) * 0.5f;
    for (float side : {-1.f, 1.f}) {
        // Goes outwards from the floor's edge to 0.05 short of the drawn wall. With an edge at 5
        // and walls drawn 2 further out, the right picture stands at 6.95 and the left one mirrors
        // it.
        float x = (side < 0 ? vc.floorMin.x : vc.floorMax.x) + side * (kSideWallsDrawnOut - 0.05f);
        // The picture faces -z by itself; turned by 90 degrees on the right and -90 on the left it
        // faces inwards, across the court.
        Part("CrowdSide", nullptr, Backdrop(length, 4.5f), crowd, Vec3(x, 2.7f, midZ),
             Vec3(0.f, side * 90.f, 0.f));
    }

    // A child of the hoop, so lookTarget counts from the hoop's pivot. It has to exist before the
    // camera is aimed and before the player's template reads it.
    eng::GameObject* look = eng::GameObject::Create("CameraLook", v.hoop->transform());
    look->transform()->setLocalPosition(cc.lookTarget);
    g_scene.cameraLook = look->transform();

    eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->fieldOfView = cc.fieldOfView;
    cam->farClip = 80.f;
    cam->background = dressing.background;
    // Starts 1.5 behind the practice spot, 1.8 up: with practiceZ at 4.2 that is z -5.7. The
    // position is set before LookAt, since the direction is worked out from it.
    camGo->transform()->setPosition(Vec3(0.f, 1.8f, -cc.practiceZ - 1.5f));
    camGo->transform()->LookAt(look->transform()->position());
    auto* rig = camGo->AddComponent<MainCameraCore>();
    rig->_curve = cc.followCurve;
    rig->_movePath = cc.heightPath;
    rig->_moveSpeed = cc.moveSpeed;
    g_scene.camera = rig;

    // Sound players live for the scene unless the run already has them.
    if (!GameSoundController::share) {
        eng::GameObject* s = eng::GameObject::Create("GameSound");
        s->AddComponent<eng::AudioSource>();
        s->AddComponent<GameSoundController>()->UseBankClips();
    }
    if (!GameBMGController::share) {
        eng::GameObject* m = eng::GameObject::Create("GameMusic");
        m->AddComponent<eng::AudioSource>();
        m->AddComponent<GameBMGController>()->UseBankClips();
    }

    g_scene.canvas = ui::RootCanvas();
    // Placed on the canvas, so the hold works for as long as the scene's UI lives, whichever
    // controller the scene gets.
    g_scene.canvas->AddComponent<AdHold>();
    DressHoop();
    return g_scene;
}

}  // namespace swish
