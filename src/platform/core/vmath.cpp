/*
 * Builds, takes apart and compares rotations, with a few scalar helpers. Callers pass and receive
 * degrees; radians appear only around the trigonometry. Euler fixes the product order yaw, pitch,
 * roll, and EulerAngles depends on that same order.
 */
#include "platform/core/vmath.h"

#include <algorithm>
#include <cmath>

namespace eng {

Quat AngleAxis(float deg, const Vec3& axis) {
    return glm::angleAxis(deg * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

static float Wrap360(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // Snaps a hair below a full turn to 0, so a rounding error of -0.00001 does not read as almost
    // 360.
    if (d >= 359.9999f) d = 0.f;
    return d;
}

Vec3 EulerAngles(const Quat& q) {
    // Decompose R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At a pitch of about 90 degrees either way, yaw and roll turn about the same axis, so yaw
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return QuatIdentity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // When `up` is parallel to `forward` the cross product vanishes; the z axis stands in, then
    // plain x if that is parallel too.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    Quat bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, std::clamp(t, 0.f, 1.f)));
}

float AngleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.f);
    return 2.f * std::acos(d) * kRad2Deg;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : (v - a) / (b - a);
}
// The result lies in [-180, 180): 190 gives 10 - 180 = -170, and 180 itself gives -180.
float WrapAngle(float deg) {
    deg = std::fmod(deg + 180.f, 360.f);
    if (deg < 0) deg += 360.f;
    return deg - 180.f;
}

}  // namespace eng
