#include "shooting/ball_spin.h"

#include <cmath>

#include "platform/core/time.h"

namespace swish {

eng::Rigidbody* BallSpin::body() {
    return eng::RememberedComponent(body_, this);
}

eng::MeshRenderer* BallSpin::drawing() {
    return eng::RememberedComponent(drawing_, this);
}

void BallSpin::Launched() {
    if (auto* rb = body()) Launched(-rb->angularVelocity());
}

void BallSpin::Launched(eng::Vec3 flightSpin) {
    auto* mr = drawing();
    if (!mr || !body()) return;
    phase_ = Phase::Flying;
    flightSpin_ = flightSpin;
    lastBody_ = transform()->rotation();
    mr->drawnRotation = lastBody_;
    mr->ownRotation = true;
}

void BallSpin::OnEnable() {
    Hold();
}

void BallSpin::Hold() {
    phase_ = Phase::Held;
    if (auto* mr = drawing()) mr->ownRotation = false;
}

void BallSpin::OnCollisionEnter(const eng::Collision&) {
    if (phase_ == Phase::Flying) phase_ = Phase::Tumbling;
}

void BallSpin::LateUpdate() {
    if (phase_ == Phase::Held || !eng::SceneDrawing::enabled) return;
    auto* rb = body();
    auto* mr = drawing();
    // Put back at the spot (or taken from the pool): drawn as the body lies again.
    if (!rb || !mr || rb->isKinematic()) {
        Hold();
        return;
    }
    eng::Quat body = transform()->rotation();
    if (phase_ == Phase::Tumbling) {
        // The body's own turn since the last frame, whatever the contacts made of it.
        mr->drawnRotation = glm::normalize(body * glm::inverse(lastBody_) * mr->drawnRotation);
    } else {
        float rate = glm::length(flightSpin_);
        float angle = rate * eng::Time::deltaTime;
        if (angle > 1e-7f)
            mr->drawnRotation =
                glm::normalize(glm::angleAxis(angle, flightSpin_ / rate) * mr->drawnRotation);
    }
    lastBody_ = body;
}

}  // namespace swish
