#pragma once
// Vector maths of the engine. World axes: x right, y up, z forward (away from
// the viewer); a positive yaw turns +z towards +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Quat QuatIdentity() {
    return Quat(1.f, 0.f, 0.f, 0.f);
}
/// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(const Vec3& deg) {
    return Euler(deg.x, deg.y, deg.z);
}
/// Euler angles in degrees (each in 0..360) of a rotation made by Euler().
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float deg, const Vec3& axis);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Shortest-path spherical interpolation; t is clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);
float Lerp(float a, float b, float t);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);
/// Unclamped inverse interpolation.
float InverseLerp(float a, float b, float v);
/// Wraps an angle in degrees into -180..180.
float WrapAngle(float deg);

}  // namespace eng
