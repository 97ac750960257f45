/*
 * Runs the five single-player modes through one shared flow, in which a mode differs by its
 * ModeInfo and a few overrides. Start sets the hoop's bonus mix and calls StartGame, which fills
 * the ball or time count and places the first ball. Each resolved shot then comes back through
 * OnGoal or OnFail, which either place the next ball or call TimeOut. From there a game goes on
 * through Relive or ends in GameOver, which settles record, reward and mission.
 */
#include "rules/single_modes.h"

#include <algorithm>

#include "platform/store/store.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"

namespace swish {

// ---- the common pattern ---------------------------------------------------------------

ModeController::ModeController(const ModeInfo& info) : info_(info) {
    _singleType = info.type;
}

// The bonus mix must be on the hoop before StartGame, and _gameModel must be set because StartGame
// chooses its counter by it.
void ModeController::Start() {
    SingleModelController::Start();
    _gameModel = info_.model;
    if (HoopCore::share)
        HoopCore::share->SetPercent(info_.scorePercent, info_.ballPercent, info_.timePercent);
    StartGame();
}

void ModeController::StartGame() {
    SingleModelController::StartGame();
    if (_gameModel == GameModel::TIME)
        SetLeftTime(_gameTime);
    else
        SetLeftBall(_ballCount);
    // PlaceBall reads what these resets prepare: Three Point its spot index, Free Throw the goal
    // count. So the ball is placed after them.
    ResetRack();
    _rewardCond.ResetCond();
    _player.Reset();
    PlaceBall();
    Play();
    GameSDKManager::UmengStartLv(info_.level);
}

void ModeController::PlaceBall() {
    _player.ResetBallPos();
}

// A goal costs nothing in a ball-counted game, so only the clock modes ask EndsAfterShot here.
void ModeController::OnGoal(GoalType type) {
    SingleModelController::OnGoal(type);
    if (_gameModel == GameModel::COUNT)
        PlaceBall();
    else if (EndsAfterShot())
        TimeOut();
    else
        PlaceBall();
}

void ModeController::OnFail() {
    if (_gameModel == GameModel::COUNT) {
        // With 2 balls left a miss leaves 1 and the next ball is placed; the miss after that
        // reaches 0 and calls TimeOut.
        SetLeftBall(LeftBall() - 1);
        // At or below zero: a game started without balls ends at its first miss too.
        if (LeftBall() <= 0)
            TimeOut();
        else
            PlaceBall();
        return;
    }
    if (EndsAfterShot())
        TimeOut();
    else
        PlaceBall();
}

void ModeController::TimeOutDoSomething() {
    _isTimeOut = true;
    if (_menuManager) _menuManager->OpenPanel(_extraMenu.get());
}

// ResetRack is not called, so a continued Three Point game keeps its spot and throw count.
void ModeController::Relive(int extra) {
    // A game that has already ended (its reward paid) is not continued.
    if (gameOverDone_) return;
    _isTimeOut = false;
    timeOutTaken_ = shotsClosed_ = false;
    if (_gameModel == GameModel::TIME)
        SetLeftTime(extra);
    else
        SetLeftBall(extra);
    _player.ClearBalls();
    PlaceBall();
    Play();
}

void ModeController::GameOver() {
    if (gameOverDone_) return;
    // Set before any work, so that a second call cannot pay the reward or report the score again.
    gameOverDone_ = true;
    GameSDKManager::UmengFinishLv(info_.level);
    GameSDKManager::UmengOnEventValue("score", info_.name, std::to_string(_player.Score()), 1);
    {
        // The game's record and what it pays are one change of the profile, saved
        // before the result screen shows them.
        eng::PrefsTransaction tx;
        SingleModelController::GameOver();
        if (!_isTaskMode) {
            if (GlobalData::share) GlobalData::share->AddUserMoney(MoneyType::Coin, GetReward());
        } else if (_currentTask && _currentTask->targetType == TaskTargetType::FailedShots) {
            // A mission that can only fail counts as done when the game ends without failing it.
            TaskFinished();
        } else if (!_isTaskFinished) {
            TaskFailed();
        }
    }
    if (!_isTaskMode) {
        if (_menuManager) _menuManager->OpenPanel(_gameOverMenu.get());
        _isTimeOut = true;
    }
}

// ---- the members ------------------------------------------------------------------------

ArcadeController::ArcadeController()
    : ModeController({SingleType::ARCADE, GameModel::COUNT, 75, 25, 0, "arcade_0", "Arcade"}) {}

FreeThrowController::FreeThrowController()
    : ModeController(
          {SingleType::FREE_THROW, GameModel::COUNT, 75, 25, 0, "freethrow_0", "FreeThrow"}) {}

void FreeThrowController::PlaceBall() {
    ShootPoint p = _fixPoint;
    if (_stepGoals > 0) {
        // Integer division makes the spot move in whole steps: with _stepGoals 5, _stepMetres 0.5
        // and 12 goals, 12 / 5 is 2 and the ball goes back 1 metre. The limit is never nearer than
        // _fixPoint.z, so a spot already beyond _stepMaxZ stays where it is.
        float back = static_cast<float>(_player.Goals() / _stepGoals) * _stepMetres;
        p.z = std::min(std::max(_fixPoint.z, _stepMaxZ), _fixPoint.z + back);
    }
    _player.ResetBallPos(p, PositionDirection::CENTER);
}

NotMissController::NotMissController()
    : ModeController({SingleType::NOT_MISS, GameModel::COUNT, 100, 0, 0, "notmiss_0", "NotMiss"}) {}

// Like Three Point, this mode gives its 25 percent to time instead of balls, as it counts no
// balls.
TimeAttackController::TimeAttackController()
    : ModeController(
          {SingleType::TIME_ATTACK, GameModel::TIME, 75, 0, 25, "timeattack_0", "TimeAttack"}) {}

ThreePointController::ThreePointController()
    : ModeController(
          {SingleType::THREE_POINT, GameModel::TIME, 75, 0, 25, "3pointgame_0", "3Point"}) {}

void ThreePointController::ResetRack() {
    _pointIndex = 0;
    _ballShoot = 0;
    _ballClear = false;
}

// The fifth throw moves to the next spot and restarts the count. The 25th brings _pointIndex to 5,
// one past the last spot, which sets _ballClear and makes EndsAfterShot true.
void ThreePointController::BallShoot() {
    _ballShoot += 1;
    if (_ballShoot == kThrowsPerSpot) {
        _pointIndex += 1;
        _ballShoot = 0;
    }
    if (_pointIndex == kSpots) _ballClear = true;
}

void ThreePointController::PlaceBall() {
    // After the last spot (a relive once the rack is done) the ball stays at the last one.
    int i = std::clamp(_pointIndex, 0, kSpots - 1);
    _player.ResetBallPos(_shootPoints[static_cast<size_t>(i)], PositionDirection::CENTER);
}

void ThreePointController::TimeOutDoSomething() {
    // GameOver sets _isTimeOut itself only outside missions, so it is set here for both cases.
    _isTimeOut = true;
    GameOver();
}

}  // namespace swish
