/*
 * Turns a finger swipe into a throw and readies the next ball. Update passes the pointer to
 * DragStep, which aims the ball, and to ReleaseStep, which starts ShootWithAnim; that routine
 * calls Shoot once the model lets go. A goal or miss takes a fresh ball from the pool, but it is
 * placed only after ResetPos: ResetCamera moves the spot, CheckCameraResetStatus waits for the
 * camera and the end of the shot, and ResetBall raises the ball. _ballIsReady keeps input closed
 * from the launch to the end of that rise.
 */
#include "shooting/player_shooter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "platform/store/store.h"
#include "platform/ui/animator.h"
#include "services/sound_controller.h"
#include "shooting/ball_catalogue.h"
#include "shooting/ball_core.h"
#include "shooting/main_camera_core.h"
#include "shooting/match_clock.h"
#include "state/global_data.h"

namespace swish {

using eng::Vec3;

// Set by the constructor. Listeners compare a shooter with it to tell the player's events from the
// competitor's.
eng::Handle<ShootTest> ShootTest::instance;
eng::Event<Vec3> ShootTest::EventCameraPosChange;
eng::Event<bool> ShootTest::EventBallIsReady;

namespace {
// A ray from the main camera through a screen point (pixels, y up).
bool ScreenRay(Vec3 p, Vec3* origin, Vec3* dir) {
    eng::Camera* cam = eng::Camera::main.get();
    return cam && cam->ScreenPointToRay({p.x, p.y}, static_cast<float>(eng::Screen::width),
                                        static_cast<float>(eng::Screen::height), origin, dir);
}
}  // namespace

void ShootTest::Init() {
    ShootBase::Init();
    _shootorType = ShootorType::PLAYER;
    // The ball the player chose in the store; an id the catalogue lacks keeps the template's look.
    EnsureBallCatalogue();
    if (GlobalData::share)
        if (const BallProfile* p = Ball::GetProfile(GlobalData::share->UsingBall()); p && p->mat)
            _ballMat = p->mat;
    // Must follow the choice of _ballMat: addBall gives a ball its material only when it creates
    // it.
    PoolBall();
    if (MainCameraCore* cam = MainCameraCore::share.get()) {
        cam->SetLookDefault(_cameraDefaultLook.get());
        GiveCameraBall();
        cam->SetRing(_ringTrans.get());
    }
}

void ShootTest::OnEnable() {
    ShootBase::OnEnable();
    Listen(MainCameraCore::EventCameraReady, [this](bool r) { _cameraIsReady = r; });
    Listen(MatchClock::EventGameStart, [this](bool s) { OnGameStart(s); });
}

void ShootTest::GiveCameraBall() {
    if (MainCameraCore::share)
        MainCameraCore::share->SetLookBall(_currentBall ? _currentBall->transform() : nullptr);
}

// ---- input --------------------------------------------------------------------

void ShootTest::Update() {
    Vec3 p(eng::Input::pointerPosition(), 0.f);
    if (_ballIsReady && _cameraIsReady) {
        if (eng::Input::GetPointerDown()) {
            _beginPos = _curPos = p;
            // A new swipe takes the ball from wherever an ease-back left it; the
            // ease-back must not keep turning it against the new aim.
            moveBack_.Kill();
            turnBack_.Kill();
        } else if (eng::Input::GetPointer()) {
            DragStep(p);
        } else if (eng::Input::GetPointerUp())
            ReleaseStep(p);
    } else if (eng::Input::GetPointer()) {
        // While input is closed the start follows the finger, so a finger already down when the
        // ball becomes ready swipes from where it is then, not from where it first touched.
        _beginPos = p;
    }
    if (MainCameraCore::share) MainCameraCore::share->UpdateCamera();
}

void ShootTest::DragStep(Vec3 p) {
    _curPos = p;
    BallCore* ball = _currentBall.get();
    if (OutsideScreen(p)) {
        // The start moves along outside the screen, so a finger that comes back begins a new swipe
        // at the place where it returns.
        _beginPos = _curPos;
        if (_ballIsReady) BallMoveBack();
        return;
    }
    // A throw on its way keeps the ball where the swipe left it.
    if (!ball || throwPending()) return;
    // The swipe as a share of the screen height, up positive. At 0.1 the ball aims 0.1 * 0.5 =
    // 0.05 above the spot and tilts by -3 degrees; the lift stops growing at 0.2, the tilt does
    // not.
    float v = (_curPos - _beginPos).y / static_cast<float>(eng::Screen::height);
    eng::Transform* bt = ball->transform();
    Vec3 target = _shootPoint + Vec3(0, std::clamp(v, -0.2f, 0.2f) * _verticalMoveConstant, 0);
    // Capped at 1 so that a long frame lands on the target instead of passing it.
    float k = std::min(damping * eng::Time::deltaTime, 1.f);
    bt->setPosition(bt->position() + (target - bt->position()) * k);

    Vec3 origin, dir;
    if (!ScreenRay(p, &origin, &dir)) return;
    // With nothing under the finger the ball keeps its turn; its height has already been moved.
    if (!eng::Physics::Raycast(origin, dir, _hit, 100.f, 1)) return;
    Vec3 local = bt->InverseTransformPoint(_hit.point);
    local.y = 0;
    // A point straight above or below the ball gives no direction, and normalizing it would divide
    // by almost zero.
    if (glm::length(local) < 1e-6f) return;
    local = glm::normalize(local);
    float a = std::atan2(local.z, local.x);
    // The angle is measured in the ball's own frame, so it is added to the present yaw. A point
    // dead ahead has a = 90 degrees and changes nothing; one at equal x and z has a = 45 and asks
    // for 45 degrees more.
    float yaw = eng::EulerAngles(bt->localRotation()).y + 90.f - a * 57.29578f;
    eng::Quat want = eng::Euler(-v * _rotateVerticalDeg, yaw, 0.f);
    bt->setLocalRotation(eng::Slerp(bt->localRotation(), want, damping * eng::Time::deltaTime));
}

void ShootTest::ReleaseStep(Vec3 p) {
    _curPos = p;
    BallCore* ball = _currentBall.get();
    // InitPlayer attaches the model as the ball's second child, hence index 1.
    if (ball && ball->transform()->childCount() > 1)
        CurrentPlayer = ball->transform()->GetChild(1)->gameObject();
    if (OutsideScreen(p)) {
        _beginPos = _curPos;
        if (_ballIsReady) BallMoveBack();
        return;
    }
    // One swipe, one throw: a swipe while a throw is on its way is ignored.
    if (throwPending()) return;
    float v = (_curPos - _beginPos).y / static_cast<float>(eng::Screen::height);
    MatchClock* ctl = _controller.get();
    // Without a controller only _gameStart decides whether throws are accepted.
    bool open = _gameStart && (!ctl || (!ctl->IsTimeOut() && !ctl->IsPause()));
    if (v > 0.2f && open) {
        // Saved before the swipe changes it, as Shoot needs the planned speed for the ideal throw.
        // A swipe of 0.3 of the screen keeps the plan; with a factor of 1, 0.5 adds 0.2 and 0.25
        // takes off 0.05. The fly time stays the same, so the change makes the throw long or
        // short. The next ResetPos computes the speed afresh.
        plannedSpeed_ = _zVelocity;
        _zVelocity += (v - 0.3f) * _forceFactor;
        throwRoutine_ = eng::StartCoroutine(this, ShootWithAnim());
    } else {
        _beginPos = _curPos;
        if (_ballIsReady) BallMoveBack();
    }
}

// Input stays open during the ease-back; Update kills both tweens when a new swipe begins.
void ShootTest::BallMoveBack() {
    BallCore* ball = _currentBall.get();
    if (!ball) return;
    moveBack_ = eng::Tweens::Move(ball->transform(), _shootPoint, 0.4f)
                    .SetEase(eng::Ease::OutCubic)
                    .SetLink(this);
    turnBack_ = eng::Tweens::LocalRotate(ball->transform(), eng::QuatIdentity(), 0.8f)
                    .SetEase(eng::Ease::OutCubic)
                    .SetLink(this);
}

// ---- the throw ----------------------------------------------------------------

eng::Routine ShootTest::ShootWithAnim() {
    if (CurrentPlayer)
        if (auto* anim = CurrentPlayer->GetComponent<eng::Animator>()) anim->SetBool("Throw", true);
    co_await eng::WaitForSeconds(kReleaseSeconds);
    // Moved from the ball to the shooter before the launch, or the model would fly along with the
    // ball.
    if (CurrentPlayer) CurrentPlayer->transform()->SetParent(transform(), true);
    Shoot();
    // A reset during the wait below can put a new model in CurrentPlayer; this copy makes sure the
    // thrown one is destroyed. throwPending() stays true until this routine ends.
    eng::Handle<eng::GameObject> model = CurrentPlayer;
    co_await eng::WaitForSeconds(0.5f);
    if (model) eng::GameObject::Destroy(model.get());
}

void ShootTest::Shoot() {
    BallCore* ball = _currentBall.get();
    if (!ball) return;
    if (auto* mr = ball->GetComponent<eng::MeshRenderer>()) mr->setEnabled(true);
    if (GameSoundController::share) GameSoundController::share->PlayShootBall();
    // The shot state is cleared before EventShoot, so listeners see the new shot as running.
    // lastThrow() still holds the previous throw at that moment.
    ShootReset();
    EventShoot.Raise(this);
    _ballIsReady = false;
    EventBallIsReady.Raise(false);
    if (_ballRigidbody) _ballRigidbody->setKinematic(false);
    ApplyLaunch();
    // Kept for the miss explainer: the same launch straight at the pivot, at the planned speed.
    lastThrow_ = {};
    // Read after ApplyLaunch, because the record takes its velocity from the body.
    if (eng::Rigidbody* rb = _ballRigidbody.get()) {
        eng::Quat r = transform()->rotation();
        eng::Vec3 local = glm::inverse(r) * rb->velocity();
        lastThrow_.valid = true;
        lastThrow_.yawDeg = eng::WrapAngle(eng::EulerAngles(ball->transform()->localRotation()).y);
        lastThrow_.flyTime = _flyTime;
        lastThrow_.speed = _zVelocity;
        lastThrow_.idealSpeed = plannedSpeed_ > 0.f ? plannedSpeed_ : _zVelocity;
        lastThrow_.origin = ball->transform()->position();
        lastThrow_.velocity = rb->velocity();
        // In the shooter's frame the ideal throw has no sideways part, the same vertical speed as
        // the real one and the planned forward speed.
        lastThrow_.idealVelocity = r * eng::Vec3(0.f, local.y, lastThrow_.idealSpeed);
    }
    if (MainCameraCore::share) MainCameraCore::share->LookAtBall();
}

// ---- results ------------------------------------------------------------------

void ShootTest::OnGoal(GoalType type) {
    // The scored ball is still active, so the pool hands out another. This comes before the event
    // so that a listener calling ResetPos works on the fresh ball.
    PoolBall();
    GiveCameraBall();
    EventOnGoal.Raise(type, this);
    // Raised by now, the event has shown listeners the streak without this goal. The cheer grows
    // up to the third goal in a row and stays there.
    comb += 1;
    if (GameSoundController::share) GameSoundController::share->PlayCheers(std::clamp(comb, 0, 3));
    if (type == GoalType::CLEAR && MainCameraCore::share) MainCameraCore::share->Shake();
    if (VibrationOn())
        eng::Haptics::Pulse(type == GoalType::CLEAR ? _swishVibrationMs : _goalVibrationMs);
}

bool ShootTest::VibrationOn() {
    return eng::PlayerPrefs::GetInt(kVibrationKey, 1) != 0;
}

void ShootTest::OnFail() {
    PoolBall();
    GiveCameraBall();
    // The streak is cleared only after the event, so listeners can still read how long it was.
    EventOnFail.Raise(this);
    comb = 0;
}

void ShootTest::ClearBalls() {
    // A throw still waiting for its release would launch the fresh ball; it ends here,
    // and so does the flying shot: its ball is gone and nothing will resolve it.
    eng::StopCoroutine(throwRoutine_);
    // The stopped routine can no longer remove its model, so that is done here.
    DestroyPlayer();
    _isShooting = false;
    // No ball rests at the spot any more: the fresh one may be swiped only once it has risen.
    if (_ballIsReady) {
        _ballIsReady = false;
        EventBallIsReady.Raise(false);
    }
    // The base empties the pool, so PoolBall has to create a ball. It stays inactive until
    // ResetBall places it.
    ShootBase::ClearBalls();
    PoolBall();
    GiveCameraBall();
}

// ---- moving to the next spot ----------------------------------------------------

void ShootTest::ResetPos() {
    ShootPoint pos;
    pos.angle = static_cast<float>(eng::Random::Range(-70, 70));
    pos.z = std::clamp(eng::Random::Range(_distanceMinZ, _distanceMaxZ), 2.f, 6.8f);
    ResetPos(pos);
}

void ShootTest::ResetPos(ShootPoint pos) {
    ResetPos(pos, PositionDirection::CENTER);
}

void ShootTest::ResetPos(ShootPoint pos, PositionDirection dir) {
    // _onGoal stays set from a goal until the next launch, so a move after a goal waits a little
    // and one after a miss starts at once.
    if (_onGoal)
        eng::StartCoroutine(this, WaitGoal(pos, dir));
    else
        ResetCamera(pos, dir);
}

eng::Routine ShootTest::WaitGoal(ShootPoint pos, PositionDirection dir) {
    // The wait runs in game time; multiplying by the time scale keeps it near half a real second.
    // At a scale of 0.5 it is 0.25 game seconds.
    co_await eng::WaitForSeconds(0.5f * eng::Time::timeScale);
    ResetCamera(pos, dir);
}

void ShootTest::ResetCamera(ShootPoint pos, PositionDirection dir) {
    ShootBase::ResetPos(pos, dir);
    // Needs the turn made by the base ResetPos just before. For pos.z = 4 and the default offset
    // the camera rests at (0, 0.6, -5.6) in the shooter's frame.
    Vec3 camPos = transform()->TransformPoint(Vec3(0, 0, -pos.z) + _cameraDeltaPos);
    EventCameraPosChange.Raise(camPos);
    if (MainCameraCore::share) MainCameraCore::share->reset();
    // Only one wait may run, or an earlier reset would raise the ball a second time.
    eng::StopCoroutine(resetRoutine_);
    resetRoutine_ = eng::StartCoroutine(this, CheckCameraResetStatus());
}

eng::Routine ShootTest::CheckCameraResetStatus() {
    for (;;) {
        co_await eng::WaitForFixedUpdate();
        // The last shot must be resolved too: OnBallCollisionEnter and its fellows follow only the
        // current ball and share _isShooting.
        if (_cameraIsReady && !_isShooting) break;
    }
    ResetBall();
}

void ShootTest::ResetBall() {
    BallCore* ball = _currentBall.get();
    if (!ball) return;
    Vec3 local = transform()->InverseTransformPoint(_shootPoint);
    // Held kinematic and without speed so that physics leaves the ball to the tween until Shoot
    // releases it.
    if (_ballRigidbody) {
        _ballRigidbody->setKinematic(true);
        _ballRigidbody->setVelocity(Vec3(0.f));
        _ballRigidbody->setAngularVelocity(Vec3(0.f));
    }
    ball->transform()->setLocalRotation(eng::QuatIdentity());
    ball->transform()->setLocalPosition(Vec3(local.x, -0.5f, local.z));
    ball->gameObject()->SetActive(true);
    // A rise left from an earlier reset must not go on beside the new one and report the ball
    // ready too soon.
    riseTween_.Kill();
    riseTween_ = eng::Tweens::Move(ball->transform(), _shootPoint, 0.5f)
                     .SetEase(eng::Ease::OutCubic)
                     .SetLink(this)
                     .OnComplete([this] {
                         _ballIsReady = true;
                         EventBallIsReady.Raise(true);
                     });
}

// ---- the throwing model -----------------------------------------------------------

void ShootTest::InitPlayer() {
    BallCore* ball = _currentBall.get();
    if (!ball || !Player) return;
    // A model that was never thrown still holds this ball: the fresh one takes its place
    // (the release finds the model as the ball's second child).
    if (CurrentPlayer && CurrentPlayer->transform()->parent() == ball->transform()) {
        eng::GameObject::Destroy(CurrentPlayer.get());
        // Destruction can still be pending here, so the old model is detached at once; otherwise
        // it would keep its place as second child and the release would pick it.
        CurrentPlayer->transform()->SetParent(nullptr, true);
    }
    eng::GameObject* model = eng::Instantiate(Player, ball->transform());
    if (!model) return;
    model->transform()->setLocalPosition(Vec3(-0.034f, -0.818f, -0.32f));
    model->transform()->setLocalRotation(eng::QuatIdentity());
    // The model holds the same ball as the one it throws.
    if (_ballMat)
        if (eng::Transform* held = model->transform()->Find("HeldBall"))
            if (auto* mr = held->gameObject()->GetComponent<eng::MeshRenderer>())
                mr->material = _ballMat;
    CurrentPlayer = model;
}

void ShootTest::DestroyPlayer() {
    if (CurrentPlayer) eng::GameObject::Destroy(CurrentPlayer.get());
}

}  // namespace swish
