/*
 * Moves the camera between two states, resting and following, with flags that the public calls set
 * and FixedUpdate acts on. Shooter events supply the resting place and the ball's readiness;
 * UpdateCamera turns pointer input into a small rotation only while both camera and ball are
 * ready. LookAtBall starts the follow from _startPos, and reset ends it and returns there.
 */
#include "shooting/main_camera_core.h"

#include <cstring>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "shooting/player_shooter.h"

namespace swish {

using eng::Vec3;

eng::Handle<MainCameraCore> MainCameraCore::share;
eng::Event<bool> MainCameraCore::EventCameraReady;

namespace {
// Which way the camera faces to look along a direction. Asked at every fixed
// step, mostly with the direction of the step before (the camera and the hoop
// both standing): that answer is kept rather than made again.
eng::Quat FacingAlong(const Vec3& d) {
    static Vec3 lastDirection{0.f};
    static eng::Quat lastFacing = eng::LookRotation(lastDirection);
    // A bitwise comparison, so the smallest change of direction is computed afresh. Both callers
    // share this single entry.
    if (std::memcmp(&d, &lastDirection, sizeof d) != 0) {
        lastDirection = d;
        lastFacing = eng::LookRotation(d);
    }
    return lastFacing;
}
}  // namespace

bool OutsideScreen(Vec3 p) {
    return p.x < 0 || p.x > static_cast<float>(eng::Screen::width) || p.y < 0 ||
           p.y > static_cast<float>(eng::Screen::height);
}

void MainCameraCore::OnEnable() {
    Listen(ShootTest::EventCameraPosChange, [this](Vec3 p) { OnCameraPosChange(p); });
    Listen(ShootTest::EventBallIsReady, [this](bool r) { OnBallIsReady(r); });
}

void MainCameraCore::OnCameraPosChange(Vec3 pos) {
    // Only recorded here; the camera itself moves there in reset.
    _startPos = pos;
    if (_lookAtTarget) _startRotation = eng::LookRotation(_lookAtTarget->position() - pos);
}

void MainCameraCore::reset() {
    // Cleared so that the next FixedUpdate does not pull the camera back onto the follow path.
    _isLookAtBall = false;
    _cameraIsReady = true;
    EventCameraReady.Raise(true);
    transform()->setPosition(_startPos);
    LookAtHoop();
}

void MainCameraCore::LookAtHoop() {
    _isLookAtHoop = false;
    if (_lookAtTarget) transform()->LookAt(_lookAtTarget->position());
}

void MainCameraCore::LookAtBall() {
    _dt = 0.f;
    _isLookAtHoop = false;
    _isLookAtBall = true;
    _cameraIsReady = false;
    EventCameraReady.Raise(false);
}

void MainCameraCore::Shake() {
    // The follow writes an absolute position each fixed step and would overwrite the shake. While
    // it is paused _dt stands still, so the flight resumes where it stopped. The dip and return
    // take 0.15 s each.
    _isLookAtBall = false;
    eng::Tweens::LocalMove(transform(), Vec3(0, -0.15f, 0), 0.15f)
        .SetAdditive()
        .SetLoops(2, eng::LoopType::Yoyo)
        .SetEase(eng::Ease::OutQuad)
        .SetLink(this)
        .OnComplete([this] { _isLookAtBall = true; });
}

void MainCameraCore::SetRing(eng::Transform* ring) {
    _ringTrans = ring;
    // A ring at local height 3 gives (0, 3.8, -2.5). A null ring keeps the previous end point.
    if (ring) _cameraEndPos = Vec3(0, ring->localPosition().y + 0.8f, -2.5f);
}

void MainCameraCore::UpdateCamera() {
    Vec3 p(eng::Input::pointerPosition(), 0.f);
    if (_cameraIsReady && _ballIsReady) {
        if (eng::Input::GetPointerDown())
            _touchBeginPos = _touchCurPos = p;
        else if (eng::Input::GetPointer())
            Drag(p);
        else if (eng::Input::GetPointerUp()) {
            _isLookAtHoop = true;
            _touchBeginPos = _touchCurPos;
        }
    } else if (eng::Input::GetPointer()) {
        // A finger already down before everything is ready keeps moving the origin along, so the
        // drag starts from zero instead of jumping.
        _touchBeginPos = _touchCurPos = p;
    }
}

void MainCameraCore::Drag(Vec3 p) {
    _isLookAtHoop = false;
    _touchCurPos = p;
    if (OutsideScreen(p)) {
        _isLookAtHoop = true;
        // Leaving the screen counts as a release: the view eases back to the hoop, and a returning
        // finger drags from here.
        _touchBeginPos = _touchCurPos;
        return;
    }
    Vec3 d = _touchCurPos - _touchBeginPos;
    // Dragging up half the screen height gives 0.5, clamped to 0.4, or 12 degrees of pitch at the
    // default 30. The offset is applied to _startRotation, not the current rotation, so a held
    // finger does not keep adding to it.
    float v = eng::Clamp(d.y / static_cast<float>(eng::Screen::height), -0.2f, 0.4f);
    float u = d.x / static_cast<float>(eng::Screen::width);
    Vec3 e = eng::EulerAngles(_startRotation) + Vec3(-v * _verticalDeg, u * _horizantalDeg, 0);
    transform()->setRotation(
        eng::Slerp(transform()->rotation(), eng::Euler(e), damping * eng::Time::deltaTime));
}

void MainCameraCore::FixedUpdate() {
    float step = eng::Time::fixedDeltaTime;
    if (_isLookAtHoop && _lookAtTarget) {
        eng::Quat want = FacingAlong(_lookAtTarget->position() - transform()->position());
        transform()->setRotation(eng::Slerp(transform()->rotation(), want, step * damping));
    }
    // The ball only has to exist; the camera turns towards the ring, not the ball.
    if (_isLookAtBall && _ball) {
        _dt += step;
        if (_ringTrans) {
            eng::Quat want = FacingAlong(_ringTrans->position() - transform()->position());
            transform()->setRotation(eng::Slerp(transform()->rotation(), want, step * _moveSpeed));
            eng::Transform* frame = _ringTrans->parent();
            Vec3 end = frame ? frame->TransformPoint(_cameraEndPos) : _cameraEndPos;
            Vec3 D = end - _startPos;
            // The curve's raw value feeds the height profile, while x and z use it clamped. With
            // D.y of 2, a profile value of 0.5 lifts the camera 1 above _startPos.
            float t = _curve.Evaluate(_dt);
            float ct = eng::Clamp01(t);
            transform()->setPosition(
                _startPos + Vec3(D.x * ct, D.y * eng::Clamp01(_movePath.Evaluate(t)), D.z * ct));
        }
    }
}

}  // namespace swish
