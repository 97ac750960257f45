#pragma once
// Throwing programmatic shots with the real shooter code in the real venue:
// the core of the shot lab (tools/lab) and of the physics tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "scenes/venue.h"
#include "shooting/shoot_base.h"

namespace swish {

/// A shooter that throws the way the computer competitor does: the exact
/// launch of its position, turned sideways by a given yaw.
class LabShooter : public ShootBase {
public:
    void Init() override;
    /// Puts the current ball at the spot, kinematic and at rest, and shows it.
    void PlaceBall();
    /// Launches the current ball turned by `yaw` degrees.
    void Throw(float yaw);
    void OnGoal(GoalType type) override;
    void OnFail() override;
    using ShootBase::PoolBall;
};

struct ShotSpec {
    float distance = 4.f;
    /// Yaw of the shooting position around the pivot, degrees.
    float angle = 0.f;
    /// Sideways turn of the throw, degrees.
    float yaw = 0.f;
    /// Forward speed added to the spot's planned speed, units per second (what a
    /// player's longer or shorter swipe adds).
    float speed = 0.f;
};

struct ShotOutcome {
    /// "CLEAR", "NORMAL", "HOOP", "MISS", or "UNRESOLVED" when the shot had not
    /// ended after the time allowed.
    std::string result = "UNRESOLVED";
    /// Height of the ball's centre above ring height where it passed the
    /// pivot's plane (across the shot), in millimetres; absent when it never
    /// got there untouched.
    bool hasArrival = false;
    float arrivalErrorMm = 0.f;
    /// Tag of every collision the ball made until the shot ended (the object's
    /// name for untagged ones), in order.
    std::vector<std::string> contacts;
    /// Trigger volumes entered until the shot ended, in order.
    std::vector<std::string> triggers;
    /// Seconds from launch to the shot's end, read at the start of the frame it
    /// ended in (of a fall the lab did not step through: when the ball's path
    /// reaches the floor, within a frame of that).
    float seconds = 0.f;
};

/// A fresh engine holding the venue and one shooter at the pivot. Tears the
/// engine down again when it goes. Nothing draws the lab, so its venue and balls
/// are unseen ones unless `looks` asks for what a player would see.
class ShotLab {
public:
    explicit ShotLab(uint64_t seed = 1, Looks looks = Looks::Unseen);
    ~ShotLab();
    ShotLab(const ShotLab&) = delete;
    ShotLab& operator=(const ShotLab&) = delete;

    Venue venue;
    LabShooter* shooter = nullptr;
    /// Ends a shot as soon as nothing the lab records of it can change: a miss
    /// in free flight whose fall passes near nothing but the floor (nothing else
    /// in the venue moves) ends with the floor's contact recorded, without the
    /// steps of the fall. Its ball is left in the air, so only a lab thrown away
    /// after the shot (ThrowShot) sets it.
    bool endDecidedFalls = false;

    /// Moves the shooter to the spot and puts the current ball there.
    void Place(const ShotSpec& spec);
    /// Launches the current ball and starts recording its shot.
    void Launch(float yaw);
    /// Starts recording the current ball's shot without launching it (for
    /// shots that tests set up by hand).
    void Watch();
    /// Runs 1/60 s frames until the recorded shot ends or `maxSeconds` pass.
    ShotOutcome Run(float maxSeconds = 12.f);
    /// Place, Launch and Run.
    ShotOutcome Throw(const ShotSpec& spec, float maxSeconds = 12.f);

    /// The ball being recorded.
    BallCore* ball() const { return flying_.get(); }

    /// Samples the ball once per physics step (used by the lab's probe).
    void Sample();

private:
    /// Ends the recorded shot as a miss when its ball can only fall to the floor
    /// untouched from here (see `endDecidedFalls`); true when it did.
    bool EndDecidedFall(float secondsLeft);

    eng::Handle<BallCore> flying_;
    eng::Handle<eng::Rigidbody> flyingBody_;
    float flyingRadius_ = 0.f;
    eng::PhysicsWorld* world_ = nullptr;
    ShotOutcome out_;
    bool resolved_ = false;
    long long resolvedStep_ = -1;
    bool watching_ = false;
    double startTime_ = 0;
    bool havePrev_ = false;
    eng::Vec3 prev_{0.f};
    std::vector<eng::Connection> connections_;
    bool haveFloor_ = false;
    eng::BroadphaseBounds floor_;
    bool haveBlocker_ = false;
    eng::BroadphaseBounds blocker_;
};

/// One shot in a fresh lab.
ShotOutcome ThrowShot(const ShotSpec& spec, uint64_t seed = 1);
/// The lab's JSON line for a shot; with `withTriggers` it also lists the trigger volumes entered.
std::string ShotJson(const ShotSpec& spec, const ShotOutcome& out, bool withTriggers = false);

}  // namespace swish
