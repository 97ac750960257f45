/*
 * Sorts a curve's keys once, at construction, so that evaluation can find the segment around a
 * time by binary search and blend its two keys as a cubic.
 */
#include "platform/core/curve.h"

#include <algorithm>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::sort(keys_.begin(), keys_.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than t. The returns above leave t strictly inside the range, so
    // both it and the key before it exist: with keys at 0, 1 and 3, t = 1 gives the segment from 1
    // to 3.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng
