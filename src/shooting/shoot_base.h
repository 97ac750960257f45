#pragma once
// What both shooters share: the ball pool, the state of the shot in flight,
// the geometry of a shooting position, the ballistic launch and the
// classification of a ball's contacts into goals and misses.
#include <vector>

#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "shooting/shoot_point.h"
#include "state/types.h"

namespace swish {

class BallCore;
class MatchClock;

/// The hoop's two goal sensors: a ball scores by entering the upper one, then the lower one.
enum class GoalSensor { None, Upper, Lower };
/// Which goal sensor a trigger volume is ("trigger1" the upper, "trigger2" the lower).
GoalSensor GoalSensorOf(const eng::Collider* trigger);

class ShootBase : public eng::Component {
public:
    /// A shot scored (raised after a fresh ball was taken).
    static eng::Event<GoalType, ShootBase*> EventOnGoal;
    /// A shot missed (raised after a fresh ball was taken).
    static eng::Event<ShootBase*> EventOnFail;
    /// A ball was launched.
    static eng::Event<ShootBase*> EventShoot;

    ShootorType _shootorType = ShootorType::PLAYER;
    /// The match is running.
    bool _gameStart = false;
    /// Running classification of the shot in flight.
    GoalType _goalType = GoalType::CLEAR;
    /// The ball has entered the upper goal trigger during this shot.
    bool _passed1 = false;
    /// The current shot has scored.
    bool _onGoal = false;
    /// A shot is in flight and not yet resolved.
    bool _isShooting = false;
    /// Seconds a shot may rest on the rim or against the board before it counts as a miss.
    float _restOnHoopSeconds = 1.f;
    /// Balls of this shooter show their flame.
    bool _ballFire = false;
    /// Where the ball rests before a shot (world space).
    eng::Vec3 _shootPoint{0.f};
    /// The pool; every ball is a child of the shooter.
    std::vector<eng::Handle<eng::GameObject>> _balls;
    /// The ball of the coming (or flying) shot.
    eng::Handle<BallCore> _currentBall;
    /// Given to every new ball when set.
    eng::MaterialRef _ballMat;
    eng::Handle<eng::Rigidbody> _ballRigidbody;
    /// The ball template (scene-set).
    eng::Prefab _ballPrefab;
    /// The clock of the match this shooter plays in (taken at Init).
    eng::Handle<MatchClock> _controller;
    /// The hoop's ring (scene-set); its local height is the target height of every throw.
    eng::Handle<eng::Transform> _ringTrans;
    /// Forward launch speed, units per second.
    float _zVelocity = 10.f;
    /// Back-spin at launch, radians per second about the ball's sideways axis.
    float _yVelocity = 10.f;
    /// The distance range that maps onto the fly-time range.
    float _distanceMinZ = 1.f;
    float _distanceMaxZ = 7.17f;
    /// Ball radius; sets the side-by-side offset of two shooters at one spot.
    float _ballRadius = 0.13f;
    /// Planned time from launch to ring height, seconds.
    float _flyTime = 2.f;
    float _flyTimeMin = 1.1f;
    float _flyTimeMax = 1.5f;
    /// Smoothing rate of the player's aiming.
    float damping = 8.f;

    ShootorType SType() const { return _shootorType; }
    bool BallIsShooting() const { return _isShooting; }
    bool BallFire() const { return _ballFire; }
    /// Stores the flame state and switches the current ball's flame to match.
    void SetBallFire(bool f);

    /// Binds the match controller.
    virtual void Init();
    virtual void ResetPos() {}
    virtual void ResetPos(ShootPoint pos) {}
    /// Moves the shooter to a shooting position (yaw, spot, fly time, speed).
    virtual void ResetPos(ShootPoint pos, PositionDirection dir);
    /// Destroys every pooled ball and empties the pool.
    virtual void ClearBalls();
    /// Overrides take a fresh ball first, then raise the event.
    virtual void OnGoal(GoalType type) { PoolBall(); }
    virtual void OnFail() { PoolBall(); }

    void OnGameStart(bool isStart) { _gameStart = isStart; }
    /// Starts the state of a new shot.
    void ShootReset();
    /// Gives the current ball the velocity that brings it to ring height
    /// above the pivot after the fly time, turned by the ball's yaw, and its spin.
    void ApplyLaunch();

    /// Yaw offset of a LEFT or RIGHT spot: the angle at which two spots at
    /// distance `z` are one ball diameter apart, degrees.
    static float SideAngle(float ballRadius, float z);

    void OnEnable() override;

protected:
    /// Takes the first inactive ball of the pool (adding one when none is free).
    void PoolBall();
    void addBall();

    void OnBallCollisionEnter(BallCore* ball, const eng::Collision& c);
    void OnBallTriggerEnter(BallCore* ball, eng::Collider* other);
    void OnBallCollisionStay(BallCore* ball, const eng::Collision& c);

private:
    // The shot's rest on the rim or the board: since when (fixed time), and the last step seen.
    double restSince_ = -1, restSeen_ = -1;
    eng::Vec3 restAt_{0.f};
};

}  // namespace swish
