#pragma once
// The game camera around the player's shots: at rest near the player's ball,
// looking at the hoop and turned a little by the player's drag; at launch it
// glides towards a point above the ring while turning to face it; a swish
// shakes it; it jumps to the next spot when the shooter moves.
#include "platform/core/curve.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace swish {

class MainCameraCore : public eng::Component {
public:
    static eng::Handle<MainCameraCore> share;
    /// True when the camera has arrived at its resting place, false when it starts following a
    /// throw.
    static eng::Event<bool> EventCameraReady;

    eng::Handle<eng::Transform> _ball;
    eng::Handle<eng::Transform> _lookAtTarget;
    float _horizantalDeg = 45.f;
    float _verticalDeg = 30.f;
    float damping = 6.f;
    /// Progress of the follow flight over time (seconds -> 0..1). Scene value.
    eng::AnimationCurve _curve;
    /// Height profile of the follow flight (progress -> height fraction). Scene value.
    eng::AnimationCurve _movePath;
    eng::Vec3 _touchBeginPos{0.f}, _touchCurPos{0.f};
    bool _isLookAtHoop = true;
    bool _isLookAtBall = false;
    eng::Vec3 _startPos{0.f};
    eng::Quat _startRotation{1, 0, 0, 0};
    bool _cameraIsReady = false;
    bool _ballIsReady = false;
    eng::Handle<eng::Transform> _ringTrans;
    /// Where the follow flight ends, in the frame of the ring's parent.
    eng::Vec3 _cameraEndPos{0.f};
    /// Turning rate while following. Scene value.
    float _moveSpeed = 2.f;
    float _dt = 0.f;

    MainCameraCore() { share = this; }
    void OnEnable() override;
    void FixedUpdate() override;

    void OnCameraPosChange(eng::Vec3 pos);
    void OnBallIsReady(bool isReady) { _ballIsReady = isReady; }
    void reset();
    void LookAtHoop();
    void LookAtBall();
    void Shake();
    void SetRing(eng::Transform* ring);
    void UpdateCamera();
    bool IsReady() const { return _cameraIsReady; }
    void SetLookBall(eng::Transform* ball) { _ball = ball; }
    void SetLookDefault(eng::Transform* target) { _lookAtTarget = target; }

private:
    void Drag(eng::Vec3 p);
};

/// True when a screen point (pixels, y up) lies outside the screen.
bool OutsideScreen(eng::Vec3 p);

}  // namespace swish
