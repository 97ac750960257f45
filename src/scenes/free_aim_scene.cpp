#include "scenes/free_aim_scene.h"

#include <cmath>

#include "art/pictures.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "scenes/game_scene.h"
#include "scenes/layers.h"
#include "scenes/ui_kit.h"
#include "scenes/venue.h"
#include "services/game_sdk_manager.h"
#include "services/scene_flow.h"
#include "shooting/main_camera_core.h"
#include "shooting/shoot_core.h"

namespace swish {

using eng::Vec3;

namespace {

// The venue whose dressing the free-aim scene wears.
constexpr int kFreeAimVenue = 2;

// Stands behind and above the waiting ball, looking ahead of it towards the
// hoop, so that the ball sits low on the screen with the hoop above it; stays
// put while the ball flies.
class FreeAimCamera : public eng::Component {
public:
    eng::Handle<eng::Rigidbody> ball;
    /// From the ball, in the frame of the ball's pivot (which faces the hoop).
    Vec3 offset{0.f, 0.8f, -2.f};
    /// The point looked at, from the ball in the same frame.
    Vec3 lookAhead{0.f, 0.3f, 3.f};
    /// Rate of the glide to a new spot, per second.
    float rate = 5.f;

    void LateUpdate() override {
        eng::Rigidbody* rb = ball.get();
        if (!rb || !rb->isKinematic()) return;
        eng::Transform* pivot = rb->transform()->parent();
        auto from = [&](Vec3 v) {
            return rb->transform()->position() + (pivot ? pivot->TransformDirection(v) : v);
        };
        eng::Transform* t = transform();
        float k = placed_ ? 1.f - std::exp(-rate * eng::Time::deltaTime) : 1.f;
        placed_ = true;
        t->setPosition(t->position() + (from(offset) - t->position()) * k);
        look_ = look_ + (from(lookAhead) - look_) * k;
        t->LookAt(look_);
    }

private:
    bool placed_ = false;
    Vec3 look_{0.f};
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
    auto* rb = ball->AddComponent<eng::Rigidbody>();
    rb->mass = vc.ballMass;
    rb->angularDrag = vc.ballAngularDrag;
    rb->collisionDetectionMode = eng::Rigidbody::CollisionDetection::Continuous;
    rb->setKinematic(true);
    auto* core = ball->AddComponent<ShootCore>();
    core->_ball = rb;
    core->_ringTrans = gs.ring;

    // The match camera rig follows a match shooter; here the camera follows the free ball.
    if (MainCameraCore* rig = gs.camera.get()) {
        rig->setEnabled(false);
        rig->gameObject()->AddComponent<FreeAimCamera>()->ball = rb;
    }

    if (!gs.canvas) return;
    eng::Transform* canvas = gs.canvas->transform();
    eng::GameObject* hud = ui::Node(canvas, "FreeAimHUD", {0, 0}, {640, 130}, {0.5f, 1.f});
    auto* bg = hud->AddComponent<eng::Image>();
    bg->sprite.name = "panel";
    bg->color = {0.05f, 0.07f, 0.15f, 0.55f};
    bg->raycastTarget = false;
    ui::Label(hud->transform(), "FreeAimTitle", "FREE AIM", {0, 22}, {400, 50}, 36,
              {1, 0.85f, 0.3f, 1});
    ui::Label(hud->transform(), "FreeAimHint", "Swipe up from the ball to throw", {20, -28},
              {420, 36}, 24);
    eng::Button* home = ui::Btn(hud->transform(), "Btn_FreeAimHome", "", "button_blue", {-262, 0},
                                {84, 84}, [] { FreeAimExit::Home(); });
    ui::Picture(home->transform(), "Btn_FreeAimHome_Icon", "icon_home", {0, 0}, {52, 52});
    eng::GameObject::Create("FreeAimExit")->AddComponent<FreeAimExit>();
}

}  // namespace

void RegisterFreeAimScene() {
    eng::SceneManager::Register("FreeAim", BuildFreeAim);
}

}  // namespace swish
