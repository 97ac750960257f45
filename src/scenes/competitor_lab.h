#pragma once
// The competitor's difficulty made visible: the real ShootAI throwing from
// spots at several distances in the real venue, counted by result.
#include <cstdint>
#include <string>

namespace swish {

struct CompetitorTally {
    float distance = 0.f;
    int clear = 0, normal = 0, hoop = 0, miss = 0;
    /// Shots that had not ended after the time allowed (none expected).
    int unresolved = 0;
    int shots() const { return clear + normal + hoop + miss + unresolved; }
    double goalRate() const {
        return shots() ? static_cast<double>(clear + normal + hoop) / shots() : 0.0;
    }
};

/// Throws `shots` competitor shots from the spot at `distance` straight in front of
/// the hoop (the competitor's LEFT side of it) with the given largest sideways turn.
CompetitorTally ThrowCompetitor(float distance, float offsetDeg, int shots, uint64_t seed = 1);
/// The lab's JSON line of a tally.
std::string CompetitorJson(const CompetitorTally& t);

}  // namespace swish
