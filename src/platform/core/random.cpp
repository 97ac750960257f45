/*
 * Produces repeatable random numbers from a 64-bit state that Step advances on each draw. Random
 * uses one state shared by the process, while each RandomStream advances its own and leaves the
 * shared sequence alone. The same seed and the same calls give the same values.
 */
#include "platform/core/random.h"

namespace eng {
namespace {
// PCG32: small, fast, and the same sequence on every compiler.
uint64_t g_state = 0x853c49e6748fea9bULL;
const uint64_t kInc = 0xda3e39cb94b95bdbULL;
uint64_t g_seed = 0;

uint32_t Step(uint64_t& state) {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + kInc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

void SeedState(uint64_t& state, uint64_t seed) {
    state = 0;
    Step(state);
    state += seed;
    Step(state);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    g_seed = seed;
    SeedState(g_state, seed);
}

uint64_t Random::Seed() {
    return g_seed;
}

uint32_t Random::NextU32() {
    return Step(g_state);
}

RandomStream::RandomStream(uint64_t seed) {
    SeedState(state_, seed);
}

uint32_t RandomStream::NextU32() {
    return Step(state_);
}

float RandomStream::Range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(NextU32() / 4294967295.0);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits so that hi - lo cannot overflow. For 3 and 7 the span is 4, and a draw of
    // 10 gives 3 + 2 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(NextU32() % span));
}

float Random::Value() {
    return static_cast<float>(NextU32() / 4294967295.0);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

}  // namespace eng
