#pragma once
// What was off in a throw, measured against the throw that swishes from the
// same spot (straight at the pivot, at the spot's planned speed), and said in
// the player's terms: "6 % short · 2° left".
#include <string>

#include "platform/core/vmath.h"

namespace swish {

/// A throw as it left the hand.
struct ThrowRecord {
    bool valid = false;
    /// Sideways turn of the throw, degrees (the sign the shooters use: positive
    /// turns the ball's flight to the player's right).
    float yawDeg = 0.f;
    /// Forward speed given and the spot's planned forward speed (m/s).
    float speed = 0.f;
    float idealSpeed = 0.f;
    /// Where the ball left the hand, its launch velocity and that of the ideal throw (world).
    eng::Vec3 origin{0.f}, velocity{0.f}, idealVelocity{0.f};
    /// Seconds the ideal throw takes to reach the ring.
    float flyTime = 1.f;
};

struct ThrowAnalysis {
    /// Speed off, in per cent of the ideal: negative = short, positive = too strong.
    float strengthPct = 0.f;
    /// Direction off, degrees: negative = left, positive = right.
    float yawDeg = 0.f;
    /// One short line: "6 % short · 2° left", "a little short", "too strong by 12 %".
    std::string text;
};

ThrowAnalysis AnalyseThrow(const ThrowRecord& t);

}  // namespace swish
