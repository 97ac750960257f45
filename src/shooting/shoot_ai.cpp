#include "shooting/shoot_ai.h"

#include "platform/core/random.h"
#include "platform/scene/render_data.h"
#include "shooting/ball_core.h"
#include "shooting/match_clock.h"

namespace swish {

void ShootAI::Init() {
    ShootBase::Init();
    _shootorType = ShootorType::COMPETITOR;
    PoolBall();
}

void ShootAI::OnEnable() {
    ShootBase::OnEnable();
    Listen(MatchClock::EventGameStart, [this](bool s) { OnGameStart(s); });
}

void ShootAI::OnGameStart(bool isStart) {
    if (isStart && !_gameStart) eng::StartCoroutine(this, WaitShoot());
    _gameStart = isStart;
}

void ShootAI::ResetPos(ShootPoint pos, PositionDirection dir) {
    ShootBase::ResetPos(pos, dir);
    ResetBall();
    eng::StartCoroutine(this, WaitShoot());
}

void ShootAI::ResetBall() {
    BallCore* ball = _currentBall.get();
    if (!ball) return;
    if (_ballRigidbody) {
        _ballRigidbody->setKinematic(true);
        _ballRigidbody->setVelocity(eng::Vec3(0.f));
        _ballRigidbody->setAngularVelocity(eng::Vec3(0.f));
    }
    ball->transform()->setLocalRotation(eng::QuatIdentity());
    ball->transform()->setPosition(_shootPoint);
    ball->gameObject()->SetActive(true);
    // A ball hides itself whenever it is switched on (the player's launch shows
    // his); the competitor has no launch animation, so its ball is shown as it
    // is placed, which lets the player watch it wait at its spot.
    if (auto* mr = ball->GetComponent<eng::MeshRenderer>()) mr->setEnabled(true);
}

void ShootAI::ClearBalls() {
    // The shot in the air goes with its ball: nothing will resolve it any more.
    _isShooting = false;
    ShootBase::ClearBalls();
    PoolBall();
}

void ShootAI::OnGoal(GoalType type) {
    PoolBall();
    EventOnGoal.Raise(type, this);
}

void ShootAI::OnFail() {
    PoolBall();
    EventOnFail.Raise(this);
}

eng::Routine ShootAI::WaitShoot() {
    co_await eng::WaitForSeconds(_shootDelayTime);
    MatchClock* c = _controller.get();
    // Skipped, not deferred: the next placement or match start brings another.
    if (!_gameStart || (c && c->IsTimeOut()) || _isShooting) co_return;
    AutoShoot();
}

void ShootAI::AutoShoot() {
    BallCore* ball = _currentBall.get();
    // Only a ball waiting at the spot is thrown (after ClearBalls the fresh one is not placed yet).
    if (!ball || !_ballRigidbody || !ball->gameObject()->activeSelf()) return;
    ShootReset();
    EventShoot.Raise(this);
    _ballRigidbody->setKinematic(false);
    float psi = eng::Random::Range(-_shootOffset, _shootOffset);
    ball->transform()->setLocalRotation(eng::Euler(0.f, psi, 0.f));
    ApplyLaunch();
}

}  // namespace swish
