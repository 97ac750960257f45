#pragma once
// The match controller of every match of the player against the computer
// competitor (the wager match and each tournament set derive from it). Both
// shooters throw at once at one hoop, the player from the right of each spot
// and the competitor from the left, under one clock: a 3-2-1 countdown, the
// clock, goals scored for whoever made them (with the energy gauge's factor),
// the hoop bonus offered after a random number of throws, a wait for balls
// still in flight at the end, 10-second overtimes while tied, and finally
// OnGameOver, where the subclass decides and pays.
//
// A subclass's Start calls GameController::Start, sets _gameModel, calls
// CreateShooters(), sets _gameTime, then InitData() and Play() (or leaves
// Play to a set-intro screen). It overrides OnGoal (to forward to this
// class's scoring) and OnGameOver.
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/game_controller.h"
#include "rules/game_player.h"
#include "rules/scoring.h"
#include "shooting/shoot_point.h"

namespace swish {

class PanelManager;
class PlusScoreText;
class ShootBase;

class MultiModelController : public GameController {
public:
    /// The human player's record (widgets from the scene; shooter made at start).
    GamePlayer _player;
    /// The competitor's record.
    GamePlayer _competitor;
    /// Seconds left, and its fill (both optional).
    eng::Handle<eng::Text> _timeText;
    eng::Handle<eng::Image> _timeImage;
    /// The 3-2-1 countdown.
    eng::Handle<eng::Text> _countDownText;
    /// Length of a match or set in seconds; subclasses set it from the venue tables.
    int _gameTime = 45;
    /// The shooting spots in order; both shooters walk the same list.
    std::vector<ShootPoint> _shootPoints;
    /// The match screen's panel manager and its panels.
    eng::Handle<PanelManager> _menuManager;
    /// The in-match screen (scores, clock), opened by Play.
    eng::Handle<eng::Animator> _mainMenu;
    /// Over the screen while time is out and a ball is still in flight.
    eng::Handle<eng::Animator> _waitingPanel;
    /// The final score panel (wager match).
    eng::Handle<eng::Animator> _scorePanel;
    /// Points popups of the two sides.
    eng::Handle<PlusScoreText> _playerPlusScore;
    eng::Handle<PlusScoreText> _competitorPlusScore;
    /// Energy added by one goal.
    int _energyIncreaseAmp = 40;
    /// Energy drained per second (a tenth of it every 0.1 s).
    int _energyDecreaseAmp = 10;
    /// Throws of each side since the hoop bonus was last withdrawn.
    int _playerShoot = 0;
    int _competitorShoot = 0;
    /// The result, set by the subclass when the match ends.
    bool _isPlayerWin = false;
    /// The energy drain's clock and its carry-over.
    EnergyMeter _energyUpdateTime;
    int _leftTime = 0;

    int LeftTime() const { return _leftTime; }
    /// Stores the seconds left and shows them and the clock's fill.
    void SetLeftTime(int v);
    bool IsPlayerWin() const { return _isPlayerWin; }
    /// Overtimes played in this match or set so far.
    int Overtimes() const { return overtimes_; }

    /// Prepares a match or set: throwing closed, clock full, both sides at spot 0.
    void InitData();
    /// Opens the match screen and starts the countdown.
    void Play();
    /// Both counts back to 0 and a new condition.
    void HoopHide() override;

    void OnEnable() override;
    void Update() override;

protected:
    /// Creates both shooters from "Prefabs/Player" and "Prefabs/Competitor" at the
    /// hoop's player position, initialises them and draws the first bonus condition.
    void CreateShooters();
    /// Throwing opens; the clock starts. (In C++ this takes the base's virtual slot;
    /// nothing calls that slot on a versus controller from outside.)
    void StartGame() override;
    /// The clock has run out (or a late ball landed): wait, go to overtime, or decide.
    void TimeOut();
    /// Scores one goal: points, energy, score, popup.
    virtual void OnGoal(GoalType type, GamePlayer& player);
    virtual void OnFail(GamePlayer& player) {}
    /// The match is decided; the subclass shows and pays the result.
    virtual void OnGameOver() {}

private:
    GamePlayer& RecordOf(ShootBase* shooter);
    bool BallInFlight(const GamePlayer& p) const;
    void BallOnGoal(GoalType type, ShootBase* shooter);
    void BallOnFail(ShootBase* shooter);
    void BallOnShoot(ShootBase* shooter);
    void EnergyUpdate();
    void ShowPopup(PlusScoreText* popup);
    eng::Routine CountDown();
    eng::Routine GameTimer();
    eng::Routine TimeOutWait();

    /// The decision of this match or set has been taken (OnGameOver is due or done):
    /// nothing scores any more and TimeOut is not taken again.
    bool decided_ = false;
    int overtimes_ = 0;
    eng::RoutineId timer_;
};

}  // namespace swish
