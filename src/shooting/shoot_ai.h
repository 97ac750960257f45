#pragma once
// The computer competitor's shooter in versus matches. It has no skill and
// plans no outcome: a fixed delay after each placement it throws the exact
// launch of its position, turned sideways by a random yaw within
// _shootOffset, and the physics decides what the throw becomes, exactly as
// for the player. The spread of that yaw is the competitor's only difficulty.
#include "platform/core/routine.h"
#include "shooting/shoot_base.h"

namespace swish {

class ShootAI : public ShootBase {
public:
    /// Seconds of game time between being placed (or the match starting) and throwing.
    float _shootDelayTime = 0.8f;
    /// The largest sideways turn of a throw, degrees.
    float _shootOffset = 5.f;

    /// Binds the controller, becomes the COMPETITOR and takes a ball.
    void Init() override;
    void OnEnable() override;
    /// A start after a stop starts one WaitShoot; then stores the state.
    void OnGameStart(bool isStart);
    /// The shared reset, then the ball at the spot at once, then WaitShoot.
    void ResetPos(ShootPoint pos, PositionDirection dir) override;
    using ShootBase::ResetPos;
    /// Puts the current ball at the spot, at rest and shown.
    void ResetBall();
    void ClearBalls() override;
    void OnGoal(GoalType type) override;
    void OnFail() override;
    /// Throws now: the shot state, EventShoot, then the launch turned by a random yaw.
    void AutoShoot();

private:
    eng::Routine WaitShoot();
};

}  // namespace swish
