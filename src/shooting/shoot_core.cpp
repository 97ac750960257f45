/*
 * Turns a drag into a throw of one ball and sets the ball up again afterwards. Each reset() parks
 * the ball and works out the forward and upward speeds from its distance, the ring height and the
 * fly time. Update() feeds the pointer to mouseMove(), which applies those speeds once and sets
 * _isShoot; that flag blocks a second throw and makes Update() steer the flight. Floor contact or
 * a fall below _lostBelowY leads back to reset().
 */
#include "shooting/shoot_core.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "shooting/ball_spin.h"

namespace swish {

using eng::Vec3;

eng::Handle<ShootCore> ShootCore::share;

void ShootCore::Awake() {
    // The pivot has to be known before Start() makes the first reset, which turns it.
    if (_ball) _ballParent = _ball->transform()->parent();
}

void ShootCore::Start() {
    // Engine-wide, so taken back when this shooter goes (OnDestroy).
    _savedMaximumDeltaTime = eng::Time::maximumDeltaTime;
    _savedFixedDeltaTime = eng::Time::fixedDeltaTime;
    _settingsTaken = true;
    eng::Time::maximumDeltaTime = _maximumDeltaTime;
    eng::Time::fixedDeltaTime = _fixedDeltaTime;
    calculateFactors();
    reset();
}

void ShootCore::OnDestroy() {
    // Without a completed Start() the saved values are still 0 and would overwrite the engine's
    // real settings.
    if (!_settingsTaken) return;
    eng::Time::maximumDeltaTime = _savedMaximumDeltaTime;
    eng::Time::fixedDeltaTime = _savedFixedDeltaTime;
    _settingsTaken = false;
}

void ShootCore::calculateFactors() {
    screenHeight = static_cast<float>(eng::Screen::height);
    screenWidth = static_cast<float>(eng::Screen::width);
    orientationLandscape = screenWidth > screenHeight;
    // The threshold grows with the screen: 100 pixels at a height of 960, 200 at 1920.
    minDistance = screenHeight * 100.f / 960.f;
}

void ShootCore::reset() {
    float x = eng::Random::Range(_distanceMinX, _distanceMaxX);
    float z = eng::Random::Range(_distanceMinZ, _distanceMaxZ);
    // The negated z puts the ball behind the pivot, so a throw along the pivot's positive z heads
    // for it.
    reset(-x, -z);
}

void ShootCore::reset(float x, float z) {
    _ballPostitionZ = z;
    _ballPostitionX = x;
    _isShoot = false;
    _isShooting = true;
    eng::Rigidbody* rb = _ball.get();
    if (!rb) return;
    // Kinematic keeps gravity from pulling the ball off its spot until mouseMove() releases it.
    rb->setKinematic(true);
    rb->setVelocity(Vec3(0.f));
    rb->setAngularVelocity(Vec3(0.f));
    eng::Transform* bt = rb->transform();
    bt->setLocalRotation(eng::QuatIdentity());
    if (eng::Transform* parent = _ballParent.get()) {
        // The pivot turns to look from (x, z) to its own origin. For (-3, -4), d becomes (0.6, 0,
        // 0.8), atan2 gives about 53.1 degrees and the yaw is 36.9. Only z sets the ball's
        // distance, here 4; x affects just the angle.
        Vec3 d = -Vec3(x, 0.f, z);
        if (glm::length(d) > 1e-6f) {
            d = glm::normalize(d);
            float yaw = 90.f - std::atan2(d.z, d.x) * eng::kRad2Deg;
            parent->setLocalEulerAngles(Vec3(0.f, yaw, 0.f));
        }
    }
    bt->setLocalPosition(Vec3(0.f, 0.f, z));
    float g = eng::PhysicsWorld::Of(gameObject()->scene())->gravity().y;
    float ringHeight = _ringTrans ? _ringTrans->localPosition().y : 0.f;
    _zVelocity = std::fabs(bt->localPosition().z) / _flyTime;
    // Solves h = v*t + g*t*t/2 for v, with g negative. For a ring at 3, gravity -9.81 and 2
    // seconds, v is (3 + 19.62) / 2 = 11.31. _flyTime must not be 0.
    _yVelocity = (ringHeight - 0.5f * g * _flyTime * _flyTime) / _flyTime;
}

void ShootCore::disableTouch() {
    struct Later {
        static eng::Routine Run(ShootCore* self) {
            // The wait lets this frame's input finish; an enableTouch() later in the same frame is
            // undone by it.
            co_await eng::WaitForEndOfFrame();
            self->_enableTouch = false;
        }
    };
    eng::StartCoroutine(this, Later::Run(this));
}

void ShootCore::mouseBegin(Vec3 pos) {
    beginPos = _prePos = _curPos = pos;
}

void ShootCore::mouseMove(Vec3 p) {
    if (p == _curPos) return;
    _prePos = _curPos;
    _curPos = p;
    Vec3 d = p - beginPos;
    // The drag is measured from where the pointer went down, not from the last move, so slow drags
    // add up.
    if (_isShoot || d.y <= 0.f || glm::length(d) < minDistance) return;
    eng::Camera* cam = eng::Camera::main.get();
    eng::Rigidbody* rb = _ball.get();
    if (!cam || !rb) return;
    Vec3 origin, dir;
    if (!cam->ScreenPointToRay({p.x, p.y}, static_cast<float>(eng::Screen::width),
                               static_cast<float>(eng::Screen::height), &origin, &dir))
        return;
    eng::PhysicsWorld* world = eng::PhysicsWorld::Of(gameObject()->scene());
    if (!world->Raycast(origin, dir, _hit, 100.f, ~0)) return;
    eng::Collider* hitCol = _hit.collider.get();
    // A point on the ball gives no direction to throw in; _isShoot stays false, so a later move of
    // the same drag can still throw.
    if (!hitCol || hitCol->gameObject()->CompareTag("BasketBall")) return;

    _isShoot = true;
    rb->setKinematic(false);
    Vec3 local = rb->transform()->InverseTransformPoint(_hit.point);
    local.y = 0.f;
    float lateral = 0.f;
    if (glm::length(local) > 1e-6f) {
        // The tangent comes to x / z in the ball's frame: a point at (1, 0, 2) gives 0.5, so the
        // sideways speed is half the forward speed. Near z = 0 it grows without bound, hence the
        // clamp.
        local = glm::normalize(local);
        float a = std::atan2(local.z, local.x) * eng::kRad2Deg;
        lateral = std::tan((90.f - a) * eng::kDeg2Rad);
        lateral = std::clamp(lateral, -_maxLateralFactor, _maxLateralFactor);
    }
    Vec3 v(_zVelocity * lateral, _yVelocity, _zVelocity);
    eng::Transform* parent = _ballParent.get();
    rb->setVelocity(parent ? parent->TransformDirection(v) : v);
    rb->setAngularVelocity(Vec3(_yVelocity, 0.f, 0.f));
    // The body spins about the world's x axis whatever the throw's direction; what the
    // player sees is a shot's back-spin: the ball's top turning back towards the thrower,
    // at the same rate, about the throw's sideways axis.
    if (auto* look = rb->GetComponent<BallSpin>(); look && look->isActiveAndEnabled()) {
        // The cross product with up gives the sideways axis: a throw along +z yields (-1, 0, 0). A
        // purely vertical velocity has no such axis and is skipped.
        Vec3 flat(rb->velocity().x, 0.f, rb->velocity().z);
        if (glm::length(flat) > 1e-6f)
            look->Launched(glm::normalize(glm::cross(flat, Vec3(0.f, 1.f, 0.f))) *
                           std::abs(_yVelocity));
    }
}

void ShootCore::Update() {
    if (!_isShooting) return;
    if (_enableTouch && !_isInTutorial) {
        Vec3 pointer(eng::Input::pointerPosition(), 0.f);
        if (eng::Input::GetPointerDown())
            mouseBegin(pointer);
        else if (eng::Input::GetPointer())
            mouseMove(pointer);
    }
    if (_isShoot) {
        // The forward speed is held for the whole flight.
        eng::Rigidbody* rb = _ball.get();
        eng::Transform* parent = _ballParent.get();
        if (rb && parent) {
            // In the pivot's frame z is the throw direction, so sideways and vertical speed stay
            // as physics left them.
            Vec3 v = parent->InverseTransformDirection(rb->velocity());
            v.z = _zVelocity;
            rb->setVelocity(parent->TransformDirection(v));
        }
        // A steep sideways throw can clear a wall and never meet the floor: it starts again.
        if (rb && rb->transform()->position().y < _lostBelowY) reset();
    }
}

void ShootCore::LateUpdate() {
    if (static_cast<float>(eng::Screen::height) != screenHeight) calculateFactors();
}

void ShootCore::OnCollisionEnter(const eng::Collision& c) {
    // Other contacts, such as the rim, leave the shot running.
    if (c.tag != "Floor") return;
    _isShooting = false;
    reset();
}

}  // namespace swish
