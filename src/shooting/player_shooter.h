#pragma once
// The player's shooter: one finger swipe, one throw. While the finger is down
// the ball rises a little and turns towards the point under the finger; on
// release an upward swipe longer than a fifth of the screen starts the throw
// animation of a model attached to the ball, and the ball is launched when the
// model releases it. After each shot the shooter waits for its next position,
// moves the camera there and raises the new ball from below the spot.
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "shooting/shoot_base.h"
#include "shooting/shot_analysis.h"

namespace swish {

class ShootTest : public ShootBase {
public:
    static eng::Handle<ShootTest> instance;
    /// The camera's resting position for the coming shot (world).
    static eng::Event<eng::Vec3> EventCameraPosChange;
    /// True when a ball has arrived at the spot and input is accepted, false at launch.
    static eng::Event<bool> EventBallIsReady;

    /// Seconds from the start of the throw animation to the release of the ball.
    static constexpr float kReleaseSeconds = 1.03f;

    bool _ballIsReady = false;
    bool _cameraIsReady = false;
    eng::Vec3 _beginPos{0.f}, _curPos{0.f};
    eng::RaycastHit _hit;
    /// Consecutive goals of the player; reset by a miss.
    int comb = 0;
    /// The device's vibration at a goal and at a swish, in milliseconds (where it has a motor).
    int _goalVibrationMs = 35, _swishVibrationMs = 110;
    /// The profile key of Settings' vibration switch (1 = on, the default).
    static constexpr const char* kVibrationKey = "Vibration";
    static bool VibrationOn();
    /// The point the camera looks at between shots (scene-set).
    eng::Handle<eng::Transform> _cameraDefaultLook;
    /// Offset of the camera's resting position from the ball's spot, in the shooter's frame
    /// (scene-set).
    eng::Vec3 _cameraDeltaPos{0.f, 0.6f, -1.6f};
    float _verticalMoveConstant = 0.5f;
    float _rotateVerticalDeg = 30.f;
    float _forceFactor = 1.f;
    /// The throwing model template (scene-set).
    eng::Prefab Player;
    /// The model attached to the current ball.
    eng::Handle<eng::GameObject> CurrentPlayer;

    ShootTest() { instance = this; }

    void Init() override;
    void OnEnable() override;
    void Update() override;

    void ResetPos() override;
    void ResetPos(ShootPoint pos) override;
    void ResetPos(ShootPoint pos, PositionDirection dir) override;
    void ClearBalls() override;
    void OnGoal(GoalType type) override;
    void OnFail() override;

    /// Attaches a fresh throwing model to the current ball.
    void InitPlayer();
    void DestroyPlayer();
    /// Eases the ball back to the spot and to its rest rotation.
    void BallMoveBack();
    /// A throw was accepted and the ball is about to be launched.
    bool throwPending() const { return throwRoutine_.running(); }
    /// The last throw as it left the hand, with the ideal one from the same spot.
    const ThrowRecord& lastThrow() const { return lastThrow_; }

private:
    void DragStep(eng::Vec3 p);
    void ReleaseStep(eng::Vec3 p);
    void Shoot();
    void ResetCamera(ShootPoint pos, PositionDirection dir);
    void ResetBall();
    void GiveCameraBall();
    eng::Routine ShootWithAnim();
    eng::Routine WaitGoal(ShootPoint pos, PositionDirection dir);
    eng::Routine CheckCameraResetStatus();

    eng::RoutineId throwRoutine_;
    eng::Tween moveBack_, turnBack_;
    eng::RoutineId resetRoutine_;
    eng::Tween riseTween_;
    float plannedSpeed_ = 0.f;  // the spot's forward speed before the swipe's length changed it
    ThrowRecord lastThrow_;
};

}  // namespace swish
