#pragma once
// A shooting spot around the pivot under the hoop.

namespace swish {

struct ShootPoint {
    /// Yaw of the shooter around its pivot, degrees; 0 is straight in front of the hoop.
    float angle = 0.f;
    /// Distance from the pivot to the ball's resting spot, scene units.
    float z = 0.f;
};

}  // namespace swish
