#pragma once
// A shooting spot around the pivot under the hoop.
#include <string>

namespace eng {
class ConfigReader;
}

namespace swish {

struct ShootPoint {
    /// Yaw of the shooter around its pivot, degrees; 0 is straight in front of the hoop.
    float angle = 0.f;
    /// Distance from the pivot to the ball's resting spot, scene units.
    float z = 0.f;
};

/// Reads the spot {"angle": a, "z": z} at `path` of a config file, with |a| at most
/// `maxAngle` and z in zLo..zHi; true when both were good and `out` took them.
bool ReadShootPoint(eng::ConfigReader& r, const std::string& path, ShootPoint& out, float maxAngle,
                    float zLo, float zHi);

}  // namespace swish
