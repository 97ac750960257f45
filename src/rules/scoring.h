#pragma once
// The points of a goal and the energy gauge, the same for every mode: a goal is
// worth 2, a clean one 3, a backboard goal that collects a score bonus the
// bonus plus 2, all times the energy factor. The modes differ only in what a
// collected ball or time bonus is worth (ScoringVariant). The gauge charges by
// a fixed amount per goal, doubles the points while full, and drains a tenth
// of its rate on every tick of 0.1 s of play.
#include <optional>
#include <string>

#include "rules/game_player.h"
#include "state/types.h"

namespace swish {

/// What a backboard goal is paid for an offer that is not a score bonus.
enum class ScoringVariant {
    /// 2 x factor, and the offer's balls or seconds are added to the game.
    Single,
    /// Nothing: in a match only a score bonus is worth points.
    Versus,
    /// 2 x factor and nothing more (the tutorial has no clock or ball count).
    Tutorial,
};

/// The hoop's bonus on offer when a goal lands.
struct BonusOffer {
    HoopBonusType type = HoopBonusType::NONE;
    int value = 0;
};

/// What one goal earns.
struct GoalScore {
    int points = 0;
    /// The goal took the offer: it is withdrawn and the "bonus got" tip shows.
    bool collected = false;
    /// Seconds and balls the offer adds to the game.
    int extraSeconds = 0;
    int extraBalls = 0;
    /// The kind of bonus collected as an entry of GamePlayer::hoopBonus (+2, +4, +6
    /// points, ball, time), or -1.
    int bonusEntry = -1;
};

/// Scores one goal of `type` with the energy factor `factor`; `offer` is the hoop's
/// bonus on offer, if any. Only a backboard goal collects an offer.
GoalScore ScoreGoal(GoalType type, std::optional<BonusOffer> offer, int factor,
                    ScoringVariant variant);

/// The points popup's text, such as "+4 pts!".
std::string PointsText(int points);

class HoopCore;
/// The bonus `hoop` has on offer now, if any.
std::optional<BonusOffer> OfferOf(const HoopCore* hoop);

/// The energy gauge's clock: one tick every 0.1 s of play whatever the frame
/// rate. The time past a tick is carried into the next one, so that 45 and 60
/// frames a second drain alike; at most one tick falls in one frame.
class EnergyMeter {
public:
    static constexpr float kTick = 0.1f;

    /// Adds one frame's time; true when a tick is due in this frame.
    bool Advance(float deltaTime);
    /// The time carried towards the next tick.
    float Carry() const { return carry_; }
    void Reset() { carry_ = 0.f; }

    /// A goal's charge, unless the bonus is already on: at exactly 100 the factor
    /// becomes 2 and the bonus starts. True when this charge filled the gauge.
    static bool Charge(GamePlayer& player, int increaseAmp);
    /// One tick's drain of a tenth of `decreaseAmp`; an emptied gauge ends the bonus.
    static void Drain(GamePlayer& player, int decreaseAmp);

private:
    float carry_ = 0.f;
};

}  // namespace swish
