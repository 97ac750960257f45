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
};

}  // namespace eng
