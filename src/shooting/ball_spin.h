#pragma once
// How a thrown ball's spin looks. The launch spins the ball's body about its
// sideways axis, and that spin is what the rim and the board feel. The seams
// the player sees turn the other way in free flight, backwards (the ball's top
// towards the shooter), as a shot's back-spin looks; from the first contact on
// they turn as the body turns, from wherever they are, so nothing jumps.
// Only the drawing is turned: the body, its transform and every bounce are left
// exactly as the physics makes them.
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/scene/render_data.h"

namespace swish {

class BallSpin : public eng::Component {
public:
    enum class Phase {
        Held,      // waiting, rising, aimed or at rest: drawn as the body lies
        Flying,    // launched and untouched: the seams turn backwards
        Tumbling,  // after the first contact: the seams follow the body's spin
    };

    /// The ball has just been given its launch spin: the seams start from the
    /// body's orientation and turn against that spin, at its rate.
    void Launched();
    /// The same, for a launch whose spin is not the one it should show (the free-aim
    /// shooter spins about a fixed world axis whatever the throw's direction): the
    /// seams turn at flightSpin (world, radians per second) until the first contact.
    void Launched(eng::Vec3 flightSpin);
    Phase phase() const { return phase_; }

    void OnEnable() override;
    void LateUpdate() override;
    void OnCollisionEnter(const eng::Collision& c) override;

private:
    void Hold();
    // The ball's body and its drawing, looked up once: asked for every frame of
    // a flight. A part on its way out is looked up again, as a fresh search would.
    eng::Rigidbody* body();
    eng::MeshRenderer* drawing();

    eng::Handle<eng::Rigidbody> body_;
    eng::Handle<eng::MeshRenderer> drawing_;

    Phase phase_ = Phase::Held;
    eng::Vec3 flightSpin_{0.f};               // world angular velocity of the seams in free flight
    eng::Quat lastBody_{1.f, 0.f, 0.f, 0.f};  // the body's orientation at the last frame
};

}  // namespace swish
