#include "scenes/free_aim_scene.h"

#include <algorithm>
#include <cmath>

#include "art/pictures.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "platform/services/config_reader.h"
#include "scenes/game_scene.h"
#include "scenes/layers.h"
#include "scenes/ui_kit.h"
#include "scenes/venue.h"
#include "services/game_sdk_manager.h"
#include "services/scene_flow.h"
#include "shooting/ball_spin.h"
#include "shooting/main_camera_core.h"
#include "shooting/net_core.h"
#include "shooting/shoot_base.h"
#include "shooting/shoot_core.h"

namespace swish {

using eng::Vec2;
using eng::Vec3;

namespace {

// The venue whose dressing the free-aim scene wears.
constexpr int kFreeAimVenue = 2;

// Scene values of the free-aim camera, from assets/free_aim.json.
struct FreeAimView {
    /// Degrees the camera looks down.
    float pitch = 6.f;
    /// Of each half of the frame, the part kept clear at its sides and bottom edge.
    float edge = 0.1f;
    /// Canvas units kept clear under the HUD.
    float underHud = 24.f;
    /// The nearest the camera comes behind the waiting ball, along its view.
    float nearest = 1.6f;
    /// Room kept around the ring and around the ball, metres.
    float ringRoom = 0.12f, ballRoom = 0.1f;
    /// Rate of the glide to a new spot, and of the return from a wider view, per second.
    float glideRate = 4.f, settleRate = 1.2f;
};

FreeAimView LoadFreeAimView() {
    FreeAimView v;
    eng::ConfigReader r = eng::ConfigReader::Load("free_aim.json");
    if (!r.Readable()) return v;
    r.Float("camera.pitch", v.pitch, -30.f, 45.f);
    r.Float("camera.edge", v.edge, 0.f, 0.5f);
    r.Float("camera.underHud", v.underHud, 0.f, 300.f);
    r.Float("camera.nearest", v.nearest, 0.3f, 10.f);
    r.Float("camera.ringRoom", v.ringRoom, 0.f, 1.f);
    r.Float("camera.ballRoom", v.ballRoom, 0.f, 1.f);
    r.FloatAbove("camera.glideRate", v.glideRate, 0.f, 100.f);
    r.FloatAbove("camera.settleRate", v.settleRate, 0.f, 100.f);
    r.LogErrors("using the built-in value");
    return v;
}

// Keeps the hoop and the ball in the picture, the hoop below the HUD: it looks along the
// line from the ball's spot to the hoop, a little down, and stands on that line where the
// ring, the top of the board and the ball (at rest and all through its flight) fit inside
// the frame with room at the edges. A view widened for a flight narrows again slowly; a
// new spot is reached in a glide.
class FreeAimCamera : public eng::Component {
public:
    eng::Handle<eng::Rigidbody> ball;
    eng::Handle<eng::Transform> ring;
    /// The HUD at the top of the screen; the view keeps clear of it.
    eng::Handle<eng::RectTransform> hud;
    FreeAimView view;
    float ringRadius = 0.23f, ballRadius = 0.13f;
    /// The top of the backboard, from the ring.
    Vec3 boardTop{0.f, 0.9f, 0.4f};

    void LateUpdate() override {
        eng::Rigidbody* rb = ball.get();
        eng::Camera* cam = GetComponent<eng::Camera>();
        if (!rb || !ring || !cam) return;
        eng::Transform* pivot = rb->transform()->parent();
        // While the ball waits, its spot and the pivot's heading are where the view aims.
        if (rb->isKinematic() || !placed_) {
            spot_ = rb->transform()->position();
            heading_ = pivot ? eng::EulerAngles(pivot->rotation()).y : 0.f;
        }
        float glide = placed_ ? 1.f - std::exp(-view.glideRate * eng::Time::deltaTime) : 1.f;
        float settle = placed_ ? 1.f - std::exp(-view.settleRate * eng::Time::deltaTime) : 1.f;
        yaw_ += eng::WrapAngle(heading_ - yaw_) * glide;
        base_ = base_ + (spot_ - base_) * glide;

        eng::Transform* t = transform();
        t->setRotation(eng::Euler(view.pitch, yaw_, 0.f));
        const Vec3 r = t->right(), u = t->up(), f = t->forward();

        // The points to keep in the picture, in the view's axes from the base.
        Vec3 ringAt = ring->position(), b = rb->transform()->position();
        float rr = ringRadius + view.ringRoom, br = ballRadius + view.ballRoom;
        const Vec3 points[] = {ringAt + Vec3(rr, 0, 0),
                               ringAt - Vec3(rr, 0, 0),
                               ringAt + Vec3(0, 0, rr),
                               ringAt - Vec3(0, 0, rr),
                               ringAt + boardTop,
                               b + r * br,
                               b - r * br,
                               b + u * br,
                               b - u * br,
                               b - f * br};
        constexpr int n = sizeof(points) / sizeof(points[0]);
        Vec3 p[n];
        for (int i = 0; i < n; ++i) {
            Vec3 q = points[i] - base_;
            p[i] = {glm::dot(q, r), glm::dot(q, u), glm::dot(q, f)};
        }
        // The frame as slopes of the view: |x| <= kx * depth, kb * depth <= y <= kt * depth.
        float w = static_cast<float>(std::max(eng::Screen::width, 1)),
              h = static_cast<float>(std::max(eng::Screen::height, 1));
        float ty = std::tan(0.5f * cam->fieldOfView * eng::kDeg2Rad), tx = ty * w / h;
        float keep = 1.f - view.edge;
        float top = 0.9f;  // of the half-frame above the middle, without a HUD
        if (eng::RectTransform* bar = hud.get()) {
            float bottom = (bar->CanvasRect().y - view.underHud) / eng::Canvas::Size().y;
            top = std::clamp(2.f * bottom - 1.f, 0.2f, keep);
        }
        float kx = keep * tx, kt = top * ty, kb = -keep * ty;

        // The nearest stand that fits every point. The view stays on the line through the
        // spot and the hoop, so that a swipe straight up the screen throws straight at it;
        // up and down it may shift: for each pair of points, how far back it must be for
        // the two to fit one above the other.
        float need = view.nearest;
        for (int i = 0; i < n; ++i) {
            need = std::max(need, std::abs(p[i].x) / kx - p[i].z);
            for (int j = 0; j < n; ++j)
                need = std::max(need, (p[i].y - p[j].y - kt * p[i].z + kb * p[j].z) / (kt - kb));
        }
        dist_ = placed_ ? std::max(need, dist_ + (need - dist_) * settle) : need;
        // How high the view may stand at that distance; it drifts to the middle.
        float lo = -1e9f, hi = 1e9f;
        for (int i = 0; i < n; ++i) {
            float depth = p[i].z + dist_;
            lo = std::max(lo, p[i].y - kt * depth);
            hi = std::min(hi, p[i].y - kb * depth);
        }
        float mid = (lo + hi) / 2;
        lift_ = placed_ ? lift_ + (mid - lift_) * glide : mid;
        lift_ = std::clamp(lift_, std::min(lo, hi), std::max(lo, hi));
        t->setPosition(base_ + u * lift_ - f * dist_);
        placed_ = true;
    }

private:
    bool placed_ = false;
    Vec3 spot_{0.f}, base_{0.f};
    float heading_ = 0.f, yaw_ = 0.f, dist_ = 0.f, lift_ = 0.f;
};

// Counts the throws: made when the ball passes the hoop's goal sensors in order (as a
// match's shots do), missed when the throw ends (the floor, or the ball lost) without.
// It sits on the ball, after the shooter.
class FreeAimScore : public eng::Component {
public:
    eng::Handle<ShootCore> shooter;
    eng::Handle<eng::Text> madeText, missedText, popup;
    /// Seconds the "GOAL!" or "MISS" popup stays.
    float popupSeconds = 1.2f;
    int made = 0, missed = 0;

    void Start() override { Show(); }
    void Update() override {
        ShootCore* s = shooter.get();
        if (!s) return;
        if (!flying_ && s->_isShoot) {
            flying_ = true;
            armed_ = scored_ = false;
        } else if (flying_ && !s->_isShoot) {
            End();  // the shooter gave the ball a new spot without the floor
        }
        if (popup && popupLeft_ > 0.f) {
            popupLeft_ -= eng::Time::deltaTime;
            eng::Color c = popup->color;
            c.a = std::clamp(popupLeft_ / (0.4f * popupSeconds), 0.f, 1.f);
            popup->color = c;
            popup->gameObject()->SetActive(popupLeft_ > 0.f);
        }
    }
    void OnTriggerEnter(eng::Collider* other) override {
        if (!flying_ || scored_) return;
        switch (GoalSensorOf(other)) {
            case GoalSensor::Upper:
                armed_ = true;
                break;
            case GoalSensor::Lower:
                if (!armed_) break;
                scored_ = true;
                ++made;
                Show();
                Pop("GOAL!", {0.45f, 1.f, 0.5f, 1.f});
                break;
            case GoalSensor::None:
                break;
        }
    }
    void OnCollisionEnter(const eng::Collision& c) override {
        if (c.tag == "Floor") End();
    }

private:
    void End() {
        if (!flying_) return;
        flying_ = false;
        if (scored_) return;
        ++missed;
        Show();
        Pop("MISS", {1.f, 0.45f, 0.35f, 1.f});
    }
    void Show() {
        if (madeText) madeText->text = std::to_string(made);
        if (missedText) missedText->text = std::to_string(missed);
    }
    void Pop(const char* words, eng::Color c) {
        if (!popup) return;
        popup->text = words;
        popup->color = c;
        popup->gameObject()->SetActive(true);
        popupLeft_ = popupSeconds;
    }
    bool flying_ = false, armed_ = false, scored_ = false;
    float popupLeft_ = 0.f;
};

// Home button and back key: to the menu.
class FreeAimExit : public eng::Component {
public:
    static void Home() {
        if (GameSceneManager* m = GameSceneManager::share.get())
            m->GotoMainMenuScene(MenuType::Main);
        else
            eng::SceneManager::LoadScene("MenuScene");
    }
    // No banner over the court while throwing; the menu shows it again.
    void Start() override { GameSDKManager::ShowBanner(false); }
    void Update() override {
        if (eng::Input::GetBackDown()) Home();
    }
};

// One figure of the HUD's counter: a caption over a number.
eng::Text* Figure(eng::Transform* hud, const std::string& name, const char* caption, float x,
                  eng::Color color) {
    ui::Label(hud, name + "_Caption", caption, {x, 30}, {110, 30}, 20, ui::kPale);
    return ui::Label(hud, name, "0", {x, -14}, {110, 54}, 44, color);
}

void BuildFreeAim() {
    // The venue sets its match shooters' physics step; this scene's step is the shooter's
    // own, and the value in force before the scene is the one it puts back.
    float stepBefore = eng::Time::fixedDeltaTime;
    const GameScene& gs = BuildGameScene(kFreeAimVenue);
    eng::Time::fixedDeltaTime = stepBefore;
    const VenueConfig& vc = VenueSettings();
    eng::Transform* hoop = gs.ring && gs.ring->parent() ? gs.ring->parent() : nullptr;

    eng::GameObject* pivot = eng::GameObject::Create("FreeAimPivot");
    if (hoop) pivot->transform()->setPosition(hoop->position());

    eng::GameObject* ball = eng::GameObject::Create("FreeAimBall", pivot->transform());
    ball->setTag("BasketBall");
    ball->setLayer(Layers::Ball);
    ball->AddComponent<eng::MeshFilter>()->mesh = eng::Mesh::Sphere(vc.ballRadius);
    ball->AddComponent<eng::MeshRenderer>()->material =
        BallMaterial("ball", vc.ballColor, "ball_seams");
    auto* col = ball->AddComponent<eng::SphereCollider>();
    col->radius = vc.ballRadius;
    col->material = vc.ballSurface;
    // The net gives way to this ball as it does to a match's balls.
    if (NetCore::share) NetCore::share->addBallCollider2Net(col);
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->mass = vc.ballMass;
    rb->angularDrag = vc.ballAngularDrag;
    rb->collisionDetectionMode = eng::Rigidbody::CollisionDetection::Continuous;
    rb->setKinematic(true);
    ball->AddComponent<BallSpin>();
    auto* core = ball->AddComponent<ShootCore>();
    core->_ball = rb;
    core->_ringTrans = gs.ring;
    auto* score = ball->AddComponent<FreeAimScore>();
    score->shooter = core;

    eng::GameObject* hud = nullptr;
    if (gs.canvas) {
        eng::Transform* canvas = gs.canvas->transform();
        hud = ui::Node(canvas, "FreeAimHUD", {0, 0}, {640, 130}, {0.5f, 1.f});
        auto* bg = hud->AddComponent<eng::Image>();
        bg->sprite.name = "panel";
        bg->color = {0.05f, 0.07f, 0.15f, 0.72f};
        bg->raycastTarget = false;
        eng::Transform* h = hud->transform();
        ui::Label(h, "FreeAimTitle", "FREE AIM", {-62, 20}, {300, 50}, 36, ui::kGold);
        ui::Label(h, "FreeAimHint", "Swipe up from the ball to throw", {-62, -26}, {300, 32}, 19,
                  ui::kPale);
        score->madeText = Figure(h, "FreeAimMade", "MADE", 150, {0.45f, 1.f, 0.5f, 1.f});
        score->missedText = Figure(h, "FreeAimMissed", "MISSED", 258, {1.f, 0.55f, 0.45f, 1.f});
        eng::Button* home = ui::Btn(h, "Btn_FreeAimHome", "", "button_blue", {-262, 0}, {84, 84},
                                    [] { FreeAimExit::Home(); });
        ui::Picture(home->transform(), "Btn_FreeAimHome_Icon", "icon_home", {0, 0}, {52, 52});
        // The popup of each throw's outcome, in the middle of the screen, between the hoop
        // and the waiting ball.
        eng::Text* pop = ui::Label(canvas, "FreeAimPopup", "", {0, -40}, {400, 80}, 56);
        pop->outline = ui::kTextOutline;
        pop->raycastTarget = false;
        pop->gameObject()->SetActive(false);
        score->popup = pop;
    }

    // The match camera rig follows a match shooter; here the camera follows the free ball.
    if (MainCameraCore* rig = gs.camera.get()) {
        rig->setEnabled(false);
        auto* cam = rig->gameObject()->AddComponent<FreeAimCamera>();
        cam->ball = rb;
        cam->ring = gs.ring;
        cam->view = LoadFreeAimView();
        cam->ringRadius = vc.ringInnerRadius + vc.ringTubeRadius;
        cam->ballRadius = vc.ballRadius;
        cam->boardTop = {0.f, vc.boardBottom + vc.boardHeight - vc.ringHeight, vc.boardFace};
        if (hud) cam->hud = hud->GetComponent<eng::RectTransform>();
    }
    eng::GameObject::Create("FreeAimExit")->AddComponent<FreeAimExit>();
}

}  // namespace

void RegisterFreeAimScene() {
    eng::SceneManager::Register("FreeAim", BuildFreeAim);
}

}  // namespace swish
