#include "scenes/free_aim_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "scenes/game_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/venue.h"
#include "shell/scene_flow.h"
#include "shooting/shoot_core.h"

namespace swish {

using eng::Vec3;

namespace {

// Stands behind the waiting ball, looking past it at the hoop; stays put while the ball flies.
class FreeAimCamera : public eng::Component {
public:
    eng::Handle<eng::Rigidbody> ball;
    eng::Handle<eng::Transform> look;
    /// From the ball, in the frame of the ball's pivot (which faces the hoop).
    Vec3 offset{0.f, 0.55f, -1.45f};
    /// Rate of the glide to a new spot, per second.
    float rate = 5.f;

    void LateUpdate() override {
        eng::Rigidbody* rb = ball.get();
        if (!rb || !look || !rb->isKinematic()) return;
        eng::Transform* pivot = rb->transform()->parent();
        Vec3 at = rb->transform()->position() + (pivot ? pivot->TransformDirection(offset) : offset);
        eng::Transform* t = transform();
        float k = placed_ ? 1.f - std::exp(-rate * eng::Time::deltaTime) : 1.f;
        placed_ = true;
        t->setPosition(t->position() + (at - t->position()) * k);
        t->LookAt(look->position());
    }

private:
    bool placed_ = false;
};

// Home button and back key: to the menu.
class FreeAimExit : public eng::Component {
public:
    static void Home() {
        if (GameSceneManager* m = GameSceneManager::share.get()) m->GotoMainMenuScene(MenuType::Main);
        else eng::SceneManager::LoadScene("MenuScene");
    }
    void Update() override {
        if (eng::Input::GetBackDown()) Home();
    }
};

void BuildFreeAim() {
    // The venue sets its match shooters' physics step; this scene's step is the shooter's
    // own, and the value in force before the scene is the one it puts back.
    float stepBefore = eng::Time::fixedDeltaTime;
    const VenueConfig& vc = VenueSettings();
    Venue v = BuildVenue(vc);
    eng::Time::fixedDeltaTime = stepBefore;
    const CameraConfig& cc = CameraSettings();

    eng::GameObject* pivot = eng::GameObject::Create("FreeAimPivot");
    pivot->transform()->setPosition(v.hoop->transform()->position());

    eng::GameObject* ball = eng::GameObject::Create("FreeAimBall", pivot->transform());
    ball->setTag("BasketBall");
    ball->setLayer(eng::Layers::Ball);
    ball->AddComponent<eng::MeshFilter>()->mesh = eng::Mesh::Sphere(vc.ballRadius);
    ball->AddComponent<eng::MeshRenderer>()->material = eng::MakeMaterial("ball", vc.ballColor, "ball_seams");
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
    core->_ringTrans = v.ring;

    eng::GameObject* look = eng::GameObject::Create("FreeAimLook", v.hoop->transform());
    look->transform()->setLocalPosition(cc.lookTarget);
    eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->fieldOfView = cc.fieldOfView;
    cam->farClip = 80.f;
    auto* follow = camGo->AddComponent<FreeAimCamera>();
    follow->ball = rb;
    follow->look = look->transform();
    follow->offset = cc.cameraDeltaPos;

    eng::Transform* canvas = ui::RootCanvas()->transform();
    eng::GameObject* hud = ui::Node(canvas, "FreeAimHUD", {0, 0}, {640, 130}, {0.5f, 1.f});
    auto* bg = hud->AddComponent<eng::Image>();
    bg->sprite.name = "panel";
    bg->color = {0.05f, 0.07f, 0.15f, 0.55f};
    bg->raycastTarget = false;
    ui::Label(hud->transform(), "FreeAimTitle", "FREE AIM", {0, 20}, {400, 50}, 36, {1, 0.85f, 0.3f, 1});
    ui::Label(hud->transform(), "FreeAimHint", "Swipe up from the ball towards your target", {0, -28}, {600, 36}, 24);
    ui::Btn(hud->transform(), "Btn_FreeAimHome", "", "button_blue", {-265, 0}, {80, 80}, [] { FreeAimExit::Home(); });
    ui::Picture(canvas->Find("FreeAimHUD/Btn_FreeAimHome"), "Btn_FreeAimHome_Icon", "icon_home", {0, 0}, {50, 50});
    eng::GameObject::Create("FreeAimExit")->AddComponent<FreeAimExit>();
}

}  // namespace

void RegisterFreeAimScene() { eng::SceneManager::Register("FreeAim", BuildFreeAim); }

}  // namespace swish
