#pragma once
// A stand-alone touch shooter for one ball, apart from the match shooters:
// the ball rests at a random spot, the first long-enough upward drag whose
// point lies on something other than the ball throws it towards the point
// under the finger, the forward speed is held during the flight, and the
// floor sends the ball to a new random spot. It sits on the ball; the ball's
// parent is the pivot that is turned to face the hoop.
//
// While it runs it sets the engine's maximum frame time (0.2 s) and physics
// step (0.008 s); both are put back when it is destroyed (its scene is left),
// so that no other scene's physics changes.
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace swish {

class ShootCore : public eng::Component {
public:
    static eng::Handle<ShootCore> share;
    ShootCore() { share = this; }

    /// The ball (scene value); its parent is the pivot.
    eng::Handle<eng::Rigidbody> _ball;
    /// The ring; its local height is the target height.
    eng::Handle<eng::Transform> _ringTrans;
    /// Shortest drag that throws, in pixels; recomputed from the screen height.
    float minDistance = 100.f;
    float _zVelocity = 10.f;
    float _yVelocity = 10.f;
    float _distanceMinZ = 1.f, _distanceMaxZ = 6.f;
    float _distanceMinX = -6.f, _distanceMaxX = 6.f;
    float _flyTime = 2.f;
    /// Thrown and flying.
    bool _isShoot = false;
    /// Taking input (from creation and after each reset).
    bool _isShooting = true;
    bool _enableTouch = true;
    bool _isInTutorial = false;
    eng::Vec3 beginPos{0.f}, _prePos{0.f}, _curPos{0.f};
    eng::RaycastHit _hit;
    float screenWidth = 0.f, screenHeight = 0.f;
    /// True while the screen is wider than high.
    bool orientationLandscape = false;
    /// The sideways speed of a throw is at most this many times the forward speed: a point
    /// level with the ball's side would otherwise ask for an unbounded one.
    float _maxLateralFactor = 4.f;
    /// A flying ball below this world height has left the court: it gets a new spot.
    float _lostBelowY = -3.f;
    /// Engine-wide settings while this shooter runs.
    float _maximumDeltaTime = 0.2f;
    float _fixedDeltaTime = 0.008f;

    float BallPositionZ() const { return _ballPostitionZ; }
    void setBallPositionZ(float z) { _ballPostitionZ = z; }
    float BallPositionX() const { return _ballPostitionX; }
    void setBallPositionX(float x) { _ballPostitionX = x; }

    void calculateFactors();
    /// A new random spot.
    virtual void reset();
    /// Places the ball `z` along the pivot's forward axis, the pivot turned towards (x, z).
    virtual void reset(float x, float z);
    void enableTouch() { _enableTouch = true; }
    /// Switches touch off at the end of the current frame.
    void disableTouch();
    void mouseBegin(eng::Vec3 pos);
    void mouseMove(eng::Vec3 pos);
    void mouseEnd() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& c) override;

private:
    eng::Handle<eng::Transform> _ballParent;
    float _ballPostitionZ = 0.f, _ballPostitionX = 0.f;
    bool _settingsTaken = false;
    float _savedMaximumDeltaTime = 0.f, _savedFixedDeltaTime = 0.f;
};

}  // namespace swish
