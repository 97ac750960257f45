#pragma once
// A curve of keys (time, value, tangents) evaluated with cubic Hermite
// segments, as designers draw them in animation editors. Outside the keys the
// curve holds the first or last value.
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// Linear ramp from (t0, v0) to (t1, v1) with matching tangents.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Smooth start and end from (t0, v0) to (t1, v1): flat tangents at both keys.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
