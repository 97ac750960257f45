#pragma once
// The one seedable random source behind every random draw of the game.
#include <cstdint>

namespace eng {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [min, max].
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    static uint32_t NextU32();
    /// The seed of the last InitState (the run's --seed).
    static uint64_t Seed();
};

/// A random source of its own, for draws that must not disturb the game's
/// sequence (a bot's aim: a replay without the bot must draw the same numbers).
class RandomStream {
public:
    explicit RandomStream(uint64_t seed);
    uint32_t NextU32();
    /// Float in [min, max].
    float Range(float min, float max);

private:
    uint64_t state_ = 0;
};

}  // namespace eng
