/*
 * Works out what a goal earns and runs the energy gauge that decides the factor. ScoreGoal only
 * computes; its caller applies the result to score, clock and balls. Charge and Drain change the
 * player directly, switching factor and bonus together.
 */
#include "rules/scoring.h"

#include <algorithm>
#include <cmath>

#include "shooting/hoop_core.h"

namespace swish {

std::optional<BonusOffer> OfferOf(const HoopCore* hoop) {
    if (!hoop || !hoop->IsBonusShow()) return std::nullopt;
    return BonusOffer{hoop->BonusType(), hoop->BonusValue()};
}

GoalScore ScoreGoal(GoalType type, std::optional<BonusOffer> offer, int factor,
                    ScoringVariant variant) {
    GoalScore s;
    s.points = (type == GoalType::CLEAR ? 3 : 2) * factor;
    if (type != GoalType::HOOP || !offer) return s;
    s.collected = true;
    const int v = offer->value;
    switch (offer->type) {
        case HoopBonusType::SCORE:
            s.points = (v + 2) * factor;
            // Values 2, 4 and 6 give entries 0, 1 and 2; the clamp keeps other values out of the
            // ball and time entries.
            s.bonusEntry = std::clamp(v / 2 - 1, 0, 2);
            return s;
        case HoopBonusType::BALL:
            s.bonusEntry = 3;
            if (variant == ScoringVariant::Single) s.extraBalls = v;
            break;
        case HoopBonusType::TIME:
            s.bonusEntry = 4;
            if (variant == ScoringVariant::Single) s.extraSeconds = v;
            break;
        default:
            break;
    }
    // Score bonuses have already returned above, so this clears only the points of the other
    // offers.
    if (variant == ScoringVariant::Versus) s.points = 0;
    return s;
}

std::string PointsText(int points) {
    std::string text = "+";  // built in steps: GCC 12 misreports "+" + std::string
    text += std::to_string(points);
    text += " pts!";
    return text;
}

bool EnergyMeter::Advance(float deltaTime) {
    carry_ += deltaTime;
    if (carry_ < kTick) return false;
    // With 0.32 s gathered, one tick is reported and about 0.02 s is carried; the further whole
    // ticks are dropped.
    carry_ = std::fmod(carry_ - kTick, kTick);
    return true;
}

bool EnergyMeter::Charge(GamePlayer& player, int increaseAmp) {
    if (player.EnergyBonus()) return false;
    player.SetEnergy(player.Energy() + static_cast<float>(increaseAmp));
    // The exact comparison works because SetEnergy clamps: 80 plus 40 is stored as 100.
    if (player.Energy() != 100.f) return false;
    player.SetScoreFactor(2);
    player.SetEnergyBonus(true);
    return true;
}

void EnergyMeter::Drain(GamePlayer& player, int decreaseAmp) {
    if (player.Energy() <= 0.f) return;
    player.SetEnergy(player.Energy() - static_cast<float>(decreaseAmp) * kTick);
    if (player.Energy() == 0.f) {
        player.SetScoreFactor(1);
        player.SetEnergyBonus(false);
    }
}

}  // namespace swish
