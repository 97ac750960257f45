#include "shooting/shoot_base.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "services/sound_controller.h"
#include "shooting/ball_core.h"
#include "shooting/ball_spin.h"
#include "shooting/hoop_core.h"
#include "shooting/match_clock.h"
#include "shooting/net_core.h"
#include "shooting/player_shooter.h"

namespace swish {

eng::Event<GoalType, ShootBase*> ShootBase::EventOnGoal;
eng::Event<ShootBase*> ShootBase::EventOnFail;
eng::Event<ShootBase*> ShootBase::EventShoot;

void ShootBase::SetBallFire(bool f) {
    _ballFire = f;
    if (_currentBall) _currentBall->BallFire(f);
}

void ShootBase::Init() {
    _controller = MatchClock::current;
}

void ShootBase::OnEnable() {
    Listen(BallCore::EventOnCollisionEnter,
           [this](BallCore* b, const eng::Collision& c) { OnBallCollisionEnter(b, c); });
    Listen(BallCore::EventOnTriggerEnter,
           [this](BallCore* b, eng::Collider* c) { OnBallTriggerEnter(b, c); });
    Listen(BallCore::EventOnCollisionStay,
           [this](BallCore* b, const eng::Collision& c) { OnBallCollisionStay(b, c); });
}

float ShootBase::SideAngle(float r, float z) {
    if (!(z > 0.f)) return 0.f;
    float c = std::clamp(1.f - 2.f * r * r / (z * z), -1.f, 1.f);
    return std::acos(c) * eng::kRad2Deg;
}

void ShootBase::ResetPos(ShootPoint pos, PositionDirection dir) {
    // Fly time grows linearly with distance (not clamped outside the range).
    float k = (_flyTimeMin - _flyTimeMax) / (_distanceMinZ - _distanceMaxZ);
    _flyTime = _flyTimeMax + k * (pos.z - _distanceMaxZ);
    _zVelocity = _flyTime != 0.f ? pos.z / _flyTime : 0.f;

    float theta = SideAngle(_ballRadius, pos.z);
    float yaw = pos.angle;
    if (dir == PositionDirection::LEFT)
        yaw += theta;
    else if (dir == PositionDirection::RIGHT)
        yaw -= theta;
    // Balls still in the air are children of the shooter; turning it must not
    // drag them along, not even for the one frame before physics writes them back.
    struct Kept {
        eng::Transform* t;
        eng::Vec3 position;
        eng::Quat rotation;
    };
    std::vector<Kept> flying;
    for (auto& h : _balls)
        if (h && h->activeSelf())
            if (auto* rb = h->GetComponent<eng::Rigidbody>(); rb && !rb->isKinematic())
                flying.push_back(
                    {h->transform(), h->transform()->position(), h->transform()->rotation()});
    transform()->setLocalRotation(eng::Euler(0.f, yaw, 0.f));
    for (const Kept& k : flying) {
        k.t->setPosition(k.position);
        k.t->setRotation(k.rotation);
    }
    _shootPoint = transform()->TransformPoint(eng::Vec3(0.f, 0.f, -pos.z));

    // Only the player's own reset gives its ball a throwing model: in versus the
    // competitor's resets would otherwise stack models on the player's ball.
    if (ShootTest::instance && ShootTest::instance.get() == this) ShootTest::instance->InitPlayer();
}

void ShootBase::ClearBalls() {
    for (auto& h : _balls)
        if (h) eng::GameObject::Destroy(h.get());
    _balls.clear();
    _currentBall.reset();
    _ballRigidbody.reset();
}

void ShootBase::ShootReset() {
    restSince_ = restSeen_ = -1;
    _goalType = GoalType::CLEAR;
    _passed1 = false;
    _onGoal = false;
    _isShooting = true;
}

void ShootBase::addBall() {
    eng::GameObject* ball = eng::Instantiate(_ballPrefab);
    if (!ball) return;
    ball->SetActive(false);
    ball->transform()->SetParent(transform());
    _balls.push_back(ball);
    if (_ballMat)
        if (auto* mr = ball->GetComponent<eng::MeshRenderer>()) mr->material = _ballMat;
    if (NetCore::share)
        if (auto* sc = ball->GetComponent<eng::SphereCollider>())
            NetCore::share->addBallCollider2Net(sc);
}

void ShootBase::PoolBall() {
    eng::GameObject* taken = nullptr;
    for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
        for (auto& h : _balls)
            if (h && !h->activeSelf() && !h->destroyPending()) {
                taken = h.get();
                break;
            }
        if (!taken) addBall();
    }
    if (!taken) return;  // no template: nothing to shoot with
    _currentBall = taken->GetComponent<BallCore>();
    if (_currentBall) _currentBall->BallFire(_ballFire);
    _ballRigidbody = taken->GetComponent<eng::Rigidbody>();
    if (_ballRigidbody) _ballRigidbody->setKinematic(true);
}

void ShootBase::ApplyLaunch() {
    BallCore* ball = _currentBall.get();
    eng::Rigidbody* rb = _ballRigidbody.get();
    if (!ball || !rb) return;
    float psi = eng::WrapAngle(eng::EulerAngles(ball->transform()->localRotation()).y);
    float ringY = _ringTrans ? _ringTrans->localPosition().y : 0.f;
    float h = ringY - ball->transform()->localPosition().y;
    float g = eng::Physics::gravity().y;
    float T = _flyTime > 1e-3f ? _flyTime : 1e-3f;
    float vy = (h - 0.5f * g * T * T) / T;
    // The world integrates semi-implicitly (velocity first, then position),
    // which after T seconds falls short of the closed-form parabola by
    // 0.5*|g|*dt*T. Starting half a step's worth of gravity faster puts the
    // stepped positions back on the parabola, so the ball still reaches ring
    // height above the pivot after T.
    vy -= 0.5f * g * eng::Time::fixedDeltaTime;
    eng::Vec3 local(_zVelocity * std::tan(psi * eng::kDeg2Rad), vy, _zVelocity);
    rb->setVelocity(transform()->rotation() * local);
    rb->setAngularVelocity(ball->transform()->rotation() * eng::Vec3(_yVelocity, 0.f, 0.f));
    if (auto* look = ball->GetComponent<BallSpin>(); look && look->isActiveAndEnabled())
        look->Launched();
}

void ShootBase::OnBallCollisionEnter(BallCore* ball, const eng::Collision& c) {
    if (!ball || _currentBall != ball) return;
    GameSoundController* sound = GameSoundController::share.get();
    if (c.tag == "Floor") {
        if (sound) ball->PlayRandomClip(sound->ballImpactFloor, 1.f);
        if (!_isShooting) return;
        _isShooting = false;
        if (!_onGoal) OnFail();
    } else if (c.tag == "Board") {
        _goalType = GoalType::HOOP;
        if (sound) ball->PlayRandomClip(sound->ballImpactHoop, 1.f);
        if (HoopCore::share) HoopCore::share->PlayHitEffect();
    } else if (c.tag == "ring") {
        if (_goalType == GoalType::CLEAR) _goalType = GoalType::NORMAL;
        if (sound) ball->PlayRandomClip(sound->ballImpactRing, 0.2f);
    }
}

GoalSensor GoalSensorOf(const eng::Collider* trigger) {
    if (!trigger) return GoalSensor::None;
    const std::string& name = trigger->gameObject()->name();
    return name == "trigger1"   ? GoalSensor::Upper
           : name == "trigger2" ? GoalSensor::Lower
                                : GoalSensor::None;
}

void ShootBase::OnBallTriggerEnter(BallCore* ball, eng::Collider* other) {
    if (!ball || !other || _currentBall != ball) return;
    const GoalSensor sensor = GoalSensorOf(other);
    if (sensor == GoalSensor::Upper) {
        _passed1 = true;
    } else if (sensor == GoalSensor::Lower) {
        if (auto* rb = ball->GetComponent<eng::Rigidbody>()) rb->setVelocity(rb->velocity() / 3.f);
        if (!_passed1) return;
        _onGoal = true;
        _isShooting = false;
        if (GameSoundController* sound = GameSoundController::share.get())
            ball->PlayRandomClip(sound->ballImpactNet, 1.f);
        OnGoal(_goalType);
    }
}

void ShootBase::OnBallCollisionStay(BallCore* ball, const eng::Collision& c) {
    if (!ball || _currentBall != ball) return;
    auto* rb = ball->GetComponent<eng::Rigidbody>();
    if (c.tag == "ring" || c.tag == "Board") {
        // A ball wedged on the rim or against the board can never score, and a match
        // waiting for it would never end: after a while at rest it is a miss, like a
        // ball at rest on the base.
        // Resting means staying in place (a wedged ball jitters, so its speed is no guide).
        if (!_isShooting || !rb) return;
        const double now = eng::Time::fixedTime;
        const eng::Vec3 p = ball->transform()->position();
        const bool continued = restSeen_ >= 0 && now - restSeen_ <= 0.1;
        if (!continued || glm::length(p - restAt_) > 0.02f) {
            restSince_ = now;
            restAt_ = p;
        }
        restSeen_ = now;
        if (now - restSince_ < _restOnHoopSeconds) return;
        restSince_ = restSeen_ = -1;
        _isShooting = false;
        ball->SetDropDown();
        OnFail();
        return;
    }
    if (c.name != "PlayZone") return;
    if (!rb || glm::length(rb->velocity()) >= 0.05f) return;
    _isShooting = false;
    ball->SetDropDown();
    OnFail();
}

}  // namespace swish
