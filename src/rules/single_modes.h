#pragma once
// Five single-player modes over the common flow: Arcade, Free Throw and Not
// Miss end when their balls run out (a goal never costs a ball), Time Attack
// and Three Point end on the clock; Three Point also ends after five throws
// from each of its five spots. After a time-out the first four offer extra
// balls or seconds; Three Point ends at once.
#include <array>
#include <string>

#include "rules/single_model_controller.h"
#include "shooting/shoot_point.h"

namespace swish {

/// What sets one mode apart from the others.
struct ModeInfo {
    SingleType type = SingleType::NONE;
    GameModel model = GameModel::COUNT;
    /// Hoop-bonus mix: score / ball / time percent.
    int scorePercent = 0, ballPercent = 0, timePercent = 0;
    /// Level name of the start and finish analytics ("arcade_0").
    const char* level = "";
    /// Mode name of the "score" analytics event ("Arcade").
    const char* name = "";
};

/// The pattern the five modes share; each mode gives its ModeInfo and its placement.
class ModeController : public SingleModelController {
public:
    explicit ModeController(const ModeInfo& info);
    const ModeInfo& info() const { return info_; }

    void Start() override;
    void StartGame() override;
    /// Continues a game that has run out with `extra` balls or seconds (replacing the count).
    void Relive(int extra) override;
    bool AcceptsRelive(int extra) const override { return extra > 0 && !gameOverDone_; }
    void GameOver() override;
    void OnGoal(GoalType type) override;
    void OnFail() override;
    /// Opens the offer of extra balls or seconds.
    void TimeOutDoSomething() override;

protected:
    /// Puts the next ball where this mode throws from.
    virtual void PlaceBall();
    /// Three Point's own state for a new game.
    virtual void ResetRack() {}
    /// True when the game must end after the shot just resolved.
    virtual bool EndsAfterShot() const { return _isTimeOut; }

private:
    ModeInfo info_;
};

class ArcadeController : public ModeController {
public:
    ArcadeController();
};

class FreeThrowController : public ModeController {
public:
    /// The free-throw spot (scene).
    ShootPoint _fixPoint{0.f, 4.2f};
    /// Optional (scene; 0 = off): every _stepGoals goals of a game move the spot
    /// _stepMetres farther back, up to _stepMaxZ, so that a game ends even for a
    /// player who rarely misses from the line.
    int _stepGoals = 0;
    float _stepMetres = 0.f, _stepMaxZ = 6.8f;
    FreeThrowController();

protected:
    void PlaceBall() override;
};

class NotMissController : public ModeController {
public:
    NotMissController();
};

class TimeAttackController : public ModeController {
public:
    TimeAttackController();
};

class ThreePointController : public ModeController {
public:
    /// Throws from each rack position.
    static constexpr int kThrowsPerSpot = 5;
    /// Rack positions used, in order.
    static constexpr int kSpots = 5;

    /// The rack positions (scene; five are used).
    std::array<ShootPoint, kSpots> _shootPoints{
        {{-60.f, 6.6f}, {-30.f, 6.6f}, {0.f, 6.6f}, {30.f, 6.6f}, {60.f, 6.6f}}};
    /// Current position.
    int _pointIndex = 0;
    /// Throws made at the current position.
    int _ballShoot = 0;
    /// All five positions have been thrown from.
    bool _ballClear = false;

    ThreePointController();
    void BallShoot() override;
    /// No offer: the game ends at once.
    void TimeOutDoSomething() override;

protected:
    void PlaceBall() override;
    void ResetRack() override;
    bool EndsAfterShot() const override { return _isTimeOut || _ballClear; }
};

}  // namespace swish
