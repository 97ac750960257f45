#pragma once
// The common flow of every single-player game: creates the player's shooter,
// runs the start countdown and the match clock, scores each goal (points by
// goal type, the energy bonus's factor, combos, the hoop bonus), ends the game
// on time-out, checks the target of a mission being played, keeps the best
// score of each mode and computes the coin reward. The modes decide only what
// differs: game model, bonus mix, ball placement and what follows a time-out.
#include <memory>
#include <string>

#include "platform/core/routine.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/game_controller.h"
#include "rules/game_player.h"
#include "rules/scoring.h"
#include "rules/task.h"

namespace swish {

class PanelManager;
class PlusScoreText;
class ShootBase;

class SingleModelController : public GameController {
public:
    /// What a mission check concludes after a shot.
    enum class TaskResult { None, Finished, Failed };

    /// The mode being played; copied from GlobalData at start.
    SingleType _singleType = SingleType::NONE;
    /// The human player's statistics; its shooter is created at start.
    GamePlayer _player;
    /// The countdown digits (scene).
    eng::Handle<eng::Text> _countDownText;
    /// The popup that shows the points of each goal (scene).
    eng::Handle<PlusScoreText> _plusScoreText;
    /// The game scene's panel manager and its panels (scene).
    eng::Handle<PanelManager> _menuManager;
    /// The in-game HUD.
    eng::Handle<eng::Animator> _mainMenu;
    /// The offer of extra balls or time.
    eng::Handle<eng::Animator> _extraMenu;
    /// The result screen.
    eng::Handle<eng::Animator> _gameOverMenu;
    /// Mission intro, success and failure screens.
    eng::Handle<eng::Animator> _missionDisplay;
    eng::Handle<eng::Animator> _missionSucceed;
    eng::Handle<eng::Animator> _missionFailed;
    /// Shows LeftTime (optional).
    eng::Handle<eng::Text> _timeText;
    /// Seconds per game in TIME modes.
    int _gameTime = 60;
    int _leftTime = 0;
    /// Shows LeftBall (optional).
    eng::Handle<eng::Text> _ballText;
    /// Balls (misses) per game in COUNT modes.
    int _ballCount = 10;
    int _leftBall = 0;
    /// Energy gained per goal.
    int _energyIncreaseAmp = 40;
    /// Energy decay: a tenth of it is lost every 0.1 second of play.
    int _energyDecreaseAmp = 10;
    /// Not used by the single-player flow.
    int _curHoopBonusCond = 0;
    int _curHoopBonusTimer = 0;
    /// The energy tick's clock and its carry-over.
    EnergyMeter _energyUpdateTime;
    /// The mission being played, or none.
    std::shared_ptr<TaskProfile> _currentTask;
    bool _isTaskMode = false;
    /// The mission's target was reached in this game.
    bool _isTaskFinished = false;
    /// A hoop bonus is due and waits until no ball is in flight.
    bool _bonusWillShow = false;
    /// Not used.
    bool _bonusWillHide = false;
    /// Seconds of running play since the hoop bonus was last withdrawn.
    float _bonusUpdateTime = 0.f;
    /// What this game pays in coins.
    RewardCond _rewardCond;

    int LeftTime() const { return _leftTime; }
    void SetLeftTime(int v);
    int LeftBall() const { return _leftBall; }
    void SetLeftBall(int v);
    int GetScore() const { return _player.Score(); }

    /// The mission intro when a mission is played, else the countdown at once.
    void Play();
    /// Closes throwing, opens the HUD and starts the countdown.
    void PlayImmediate();

    /// A new wait of 4 to 7 seconds of play before the next hoop bonus.
    void ResetHoopBonusCondition() override;
    void HoopHide() override;
    /// Stops the routines, closes the match (time-out) and withdraws the hoop bonus.
    void StartGame() override;
    /// Stores a new best score of the mode.
    void GameOver() override;

    /// Scores one goal.
    virtual void OnGoal(GoalType type);
    virtual void OnFail() {}
    /// The match has run out: one second later TimeOutDoSomething.
    virtual void TimeOut();
    virtual void TimeOutDoSomething() {}
    /// A throw was made.
    virtual void BallShoot() {}
    /// The coin reward of the game.
    virtual int GetReward() { return _rewardCond.GetReward(); }

    /// How a mission's target stands against a player's record.
    static TaskResult CheckTask(TaskTargetType type, int target, const GamePlayer& p);

    void Start() override;
    void OnEnable() override;
    void Update() override;

protected:
    /// After every goal and miss while a mission is played.
    void TaskChecking();
    void TaskFinished();
    void TaskFailed();
    /// Throwing opens; the clock starts in TIME modes.
    void GameStarted();
    bool PlayerShooting() const;
    /// Shows the goal popup again from its start.
    void ShowPopup();

    /// The time-out of this game has been taken (a second TimeOut is ignored).
    bool timeOutTaken_ = false;
    /// The game's outcome is settled (time-out followed up, mission decided):
    /// shots that resolve later no longer count.
    bool shotsClosed_ = false;
    /// The game has been ended (GameOver ran; rewards are paid once).
    bool gameOverDone_ = false;
    /// The mission was decided in this game.
    bool taskDecided_ = false;

private:
    void BallOnGoal(GoalType type);
    void BallOnFail();
    void OnShoot();
    void EnergyTick();
    void HoopBonusTimer();
    eng::Routine CountDown();
    eng::Routine Clock();
    eng::Routine TimeOutWait();
};

}  // namespace swish
