#pragma once
// Per-shooter statistics of a match, and the small records around them:
// the coin reward of a single-player game and a tournament set's scores.
#include <vector>

#include "platform/ui/widgets.h"
#include "shooting/shoot_point.h"
#include "state/types.h"

namespace swish {

class ShootBase;
class EnergyBar;

/// One shooter's statistics; its setters keep the HUD and the shooter in step.
class GamePlayer {
public:
    /// The shooter whose balls this record counts.
    eng::Handle<ShootBase> shootor;
    /// The shooter's name label (the code does not write it).
    eng::Handle<eng::Text> nameText;
    eng::Handle<eng::Text> scoreText;
    eng::Handle<EnergyBar> energyBar;
    int _scoreFactor = 1;
    int _posIndex = 0;
    int _score = 0;
    /// Kept within 0..100.
    float _energy = 0.f;
    bool _energyBonus = false;
    int _shots = 0;
    int _goals = 0;
    int _clearGoals = 0;
    int _hoopGoals = 0;
    int _maxCombs = 0;
    int _clearCombs = 0;
    /// Hoop bonuses collected by kind: +2, +4, +6 points, extra ball, extra time.
    std::vector<int> hoopBonus = std::vector<int>(5, 0);

    int Score() const { return _score; }
    void SetScore(int v);
    int ScoreFactor() const { return _scoreFactor; }
    void SetScoreFactor(int v);
    float Energy() const { return _energy; }
    void SetEnergy(float v);
    bool EnergyBonus() const { return _energyBonus; }
    void SetEnergyBonus(bool v);

    int PosIndex() const { return _posIndex; }
    void SetPosIndex(int v) { _posIndex = v; }
    int Shots() const { return _shots; }
    void SetShots(int v) { _shots = v; }
    int Goals() const { return _goals; }
    void SetGoals(int v) { _goals = v; }
    int ClearGoals() const { return _clearGoals; }
    void SetClearGoals(int v) { _clearGoals = v; }
    int HoopGoals() const { return _hoopGoals; }
    void SetHoopGoals(int v) { _hoopGoals = v; }
    int MaxCombs() const { return _maxCombs; }
    void SetMaxCombs(int v) { _maxCombs = v; }
    int ClearCombs() const { return _clearCombs; }
    void SetClearCombs(int v) { _clearCombs = v; }
    /// Sum of all hoop bonuses collected.
    int HoopBonusCount() const;

    void InitBall();
    /// The shooter places a new ball at its current spot.
    void ResetBallPos();
    void ResetBallPos(ShootPoint pos, PositionDirection dir);
    /// Side by side in versus: the player stands RIGHT, the competitor LEFT.
    void ResetBallPos(ShootPoint pos);
    /// Zeroes every statistic (through the setters) and clears the shooter's balls.
    void Reset();
    void ClearBalls();
};

/// What a single-player game pays in coins.
struct RewardCond {
    int score = 0;
    int clearGoals = 0;
    int hoopGoals = 0;

    void ResetCond() { score = clearGoals = hoopGoals = 0; }
    /// clearGoals x 2 + score / 2 (truncating) + hoopGoals x 5.
    int GetReward() const { return clearGoals * 2 + score / 2 + hoopGoals * 5; }
};

/// The two scores of one tournament set.
struct ScoreSet {
    int _playerScore = 0;
    int _competitorScore = 0;
    ScoreSet() = default;
    ScoreSet(int playerScore, int competitorScore)
        : _playerScore(playerScore), _competitorScore(competitorScore) {}
};

/// The two texts of a set row on the tournament result screen.
struct ScoreBar {
    eng::Handle<eng::Text> playerScoreText;
    eng::Handle<eng::Text> competitorScoreText;
};

}  // namespace swish
