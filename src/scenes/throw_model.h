#pragma once
// The player's throwing model: two first-person forearms and hands, in
// sleeves, holding the ball at the spot. Its animator's "Throw" plays the shot
// from assets/throw.json (dip, lift, push, wrist snap, follow-through); the
// held ball is let go at the release, after which the hands drop out of view.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/curve.h"
#include "platform/core/object.h"
#include "platform/core/vmath.h"

namespace swish {

/// One moment of the throw (see assets/throw.json).
struct ThrowKey {
    float t = 0.f;
    eng::Vec3 carry{0.f};
    float pitch = 0.f, snap = 0.f, guide = 0.f;
};

/// The whole throw: its keys in time order and how long the clip lasts.
class ThrowTrack {
public:
    ThrowTrack() = default;
    ThrowTrack(std::vector<ThrowKey> keys, float duration);
    const std::vector<ThrowKey>& keys() const { return keys_; }
    float duration() const { return duration_; }
    /// The pose at `t` seconds, smoothly between the keys.
    ThrowKey Sample(float t) const;

private:
    std::vector<ThrowKey> keys_;
    float duration_ = 0.f;
    eng::AnimationCurve x_, y_, z_, pitch_, snap_, guide_;
};

/// Reads a throw; a bad file gives a message in `error` and an empty track.
ThrowTrack ParseThrowTrack(const nlohmann::json& j, std::string* error);
/// The throw of assets/throw.json, read once; the built-in one when the file is bad.
const ThrowTrack& ThrowSettings();

/// Builds "Prefabs/ThrowModel" (the `Player` template of the player's shooter).
eng::GameObject* BuildThrowModel();

}  // namespace swish
