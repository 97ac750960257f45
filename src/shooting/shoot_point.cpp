/*
 * Parses a shooting spot into a local copy, so a failed read leaves the caller's spot untouched.
 */
#include "shooting/shoot_point.h"

#include "platform/services/config_reader.h"

namespace swish {

bool ReadShootPoint(eng::ConfigReader& r, const std::string& path, ShootPoint& out, float maxAngle,
                    float zLo, float zHi) {
    ShootPoint p;
    // z is read even when the angle is bad, because both results are tested afterwards.
    const bool angle =
        r.Float(path + ".angle", p.angle, -maxAngle, maxAngle, eng::ConfigReader::Required);
    const bool z = r.Float(path + ".z", p.z, zLo, zHi, eng::ConfigReader::Required);
    if (!angle || !z) return false;
    out = p;
    return true;
}

}  // namespace swish
