/*
 * Runs a single-player game from countdown to result. PlayImmediate starts the countdown, which
 * opens throwing and, in timed games, the clock; shooter and hoop events then drive the scoring
 * and the mission check. Two flags close a game in stages: _isTimeOut stops the energy and bonus
 * timers, while shotsClosed_ makes later shots count for nothing, so a ball in flight when time
 * runs out can still score. StartGame belongs before Play, because it stops all routines and would
 * end a countdown already running.
 */
#include "rules/single_model_controller.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "rules/scoring.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"

namespace swish {

namespace {
GameSoundController* Sound() {
    return GameSoundController::share.get();
}

void SetShown(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Waits one second of real time as seconds of scaled time. While the game is
// paused (time scale 0) the wait holds rather than collapsing to nothing.
eng::Routine WaitRealSecond() {
    co_await eng::WaitWhile([] { return eng::Time::timeScale <= 0.f; });
    // At time scale 2 this waits 2 scaled seconds, which pass in one real second. The scale is
    // read after the pause has ended, so it is the running one.
    co_await eng::WaitForSeconds(eng::Time::timeScale);
}
}  // namespace

// ---- properties ---------------------------------------------------------------------

void SingleModelController::SetLeftTime(int v) {
    _leftTime = v;
    if (_timeText) _timeText->text = std::to_string(v);
}

void SingleModelController::SetLeftBall(int v) {
    _leftBall = v;
    if (_ballText) _ballText->text = std::to_string(v);
}

// ---- start --------------------------------------------------------------------------

void SingleModelController::Start() {
    // Captures the current time scale for Resume, so it has to run while time is not stopped;
    // otherwise Resume would restore 0.
    GameController::Start();
    // The mode's own type stands when no menu chose one (a venue entered directly).
    if (GlobalData::share && GlobalData::share->_singleType != SingleType::NONE)
        _singleType = GlobalData::share->_singleType;
    _currentTask = TaskManager::share ? TaskManager::share->_currentTask : nullptr;
    _isTaskMode = _currentTask != nullptr;

    _player.shootor = CreatePlayerShooter("single-player game");
    // Does nothing when the template was missing and the shooter is null.
    _player.InitBall();
    _rewardCond = RewardCond{};
}

// The handlers ignore which shooter raised the event, so a shot from any ShootBase is counted for
// the player.
void SingleModelController::OnEnable() {
    Listen(ShootBase::EventOnGoal, [this](GoalType t, ShootBase*) { BallOnGoal(t); });
    Listen(ShootBase::EventOnFail, [this](ShootBase*) { BallOnFail(); });
    Listen(ShootBase::EventShoot, [this](ShootBase*) { OnShoot(); });
    Listen(HoopCore::EventBonusShow, [this](bool show) { HoopBonusShow(show); });
}

void SingleModelController::StartGame() {
    // A countdown or clock left over from the last game would otherwise go on beside the new one
    // and take seconds off twice.
    StopAllCoroutines();
    // Holds back the energy and bonus timers until GameStarted clears it after the countdown.
    // Score, energy, time and balls are not reset here.
    _isTimeOut = true;
    timeOutTaken_ = shotsClosed_ = gameOverDone_ = taskDecided_ = false;
    _isTaskFinished = false;
    // A bonus that fell due in the last game is not carried into this one.
    _bonusWillShow = false;
    if (HoopCore::share) HoopCore::share->HideBonus();
    SetShown(_bonusGetTip, false);
    SetShown(_bonusActiveTip, false);
}

void SingleModelController::Play() {
    // With a mission only the intro opens here; the countdown needs a separate call to
    // PlayImmediate.
    if (_isTaskMode) {
        if (_menuManager) _menuManager->OpenPanel(_missionDisplay.get());
        return;
    }
    PlayImmediate();
}

void SingleModelController::PlayImmediate() {
    // Throwing stays closed for the whole countdown, until GameStarted raises the same event with
    // true.
    EventGameStart.Raise(false);
    if (_menuManager) _menuManager->OpenPanel(_mainMenu.get());
    eng::StartCoroutine(this, CountDown());
}

eng::Routine SingleModelController::CountDown() {
    co_await eng::WaitForEndOfFrame();
    if (Sound()) Sound()->PlayBegin();
    GameSDKManager::CheckHasVideo();
    if (_countDownText) _countDownText->gameObject()->SetActive(true);
    int n = 3;
    do {
        if (Sound()) Sound()->PlayCountDown();
        if (_countDownText) _countDownText->text = std::to_string(n);
        // Lowered before the wait, so 3, 2 and 1 each get their full second and 0 is never shown.
        --n;
        co_await WaitRealSecond();
    } while (n != 0);
    if (_countDownText) _countDownText->gameObject()->SetActive(false);
    GameStarted();
}

void SingleModelController::GameStarted() {
    EventGameStart.Raise(true);
    // Has to be cleared before the clock runs, because Clock tests it first and would end at once.
    _isTimeOut = false;
    if (_gameModel == GameModel::TIME) eng::StartCoroutine(this, Clock());
}

eng::Routine SingleModelController::Clock() {
    while (!_isTimeOut) {
        co_await eng::WaitForSeconds(1.f);
        // Reads the count after the wait, so seconds won from a time bonus meanwhile are kept: 8
        // left plus a bonus of 4 goes on to 11. The wait is in scaled time, so a pause at time
        // scale 0 holds the clock.
        SetLeftTime(LeftTime() - 1);
        // The alert sounds as the count reaches 5, 4, 3, 2 and 1; at 0 the end sound takes its
        // place.
        if (LeftTime() >= 1 && LeftTime() <= 5 && Sound()) Sound()->PlayTimeAlert();
        if (LeftTime() <= 0) {
            if (Sound()) Sound()->PlayEnd();
            _isTimeOut = true;
            // A ball still in flight is let land; the time modes end the game when it resolves.
            if (!PlayerShooting()) TimeOut();
            co_return;
        }
    }
}

bool SingleModelController::PlayerShooting() const {
    return _player.shootor && _player.shootor->BallIsShooting();
}

// ---- per frame ----------------------------------------------------------------------

void SingleModelController::Update() {
    if (_isTimeOut) return;
    EnergyTick();
    HoopBonusTimer();
}

void SingleModelController::EnergyTick() {
    // With the default decay of 10, each tick takes 1 point, so a full gauge empties in about 10
    // seconds of play without a goal.
    if (_energyUpdateTime.Advance(eng::Time::deltaTime))
        EnergyMeter::Drain(_player, _energyDecreaseAmp);
}

void SingleModelController::HoopBonusTimer() {
    HoopCore* hoop = HoopCore::share.get();
    if (!hoop) return;
    _bonusUpdateTime += eng::Time::deltaTime;
    // Time is still added while an offer is up, but HoopHide zeroes it when the offer is
    // withdrawn, so the next wait counts from there.
    if (hoop->IsBonusShow()) return;
    if (_bonusUpdateTime >= static_cast<float>(_hoopBonusCond)) _bonusWillShow = true;
    // A due offer is remembered until the ball has landed, so it does not appear under a throw
    // already made. With a condition of 5, a ball in the air from 4.8 to 5.6 seconds delays the
    // offer to about 5.6.
    if (_bonusWillShow && !PlayerShooting()) {
        _bonusWillShow = false;
        _bonusUpdateTime = 0.f;
        hoop->ShowBonus();
    }
}

// ---- hoop bonus ---------------------------------------------------------------------

void SingleModelController::ResetHoopBonusCondition() {
    // The upper bound is exclusive: this draws 4, 5, 6 or 7, which HoopBonusTimer compares with
    // seconds.
    _hoopBonusCond = eng::Random::Range(4, 8);
}

void SingleModelController::HoopHide() {
    ResetHoopBonusCondition();
    _bonusUpdateTime = 0.f;
}

// ---- shots --------------------------------------------------------------------------

void SingleModelController::OnShoot() {
    if (shotsClosed_) return;
    // Counted at launch, before the outcome is known; goals are counted when the ball resolves.
    _player.SetShots(_player.Shots() + 1);
    BallShoot();
}

void SingleModelController::BallOnGoal(GoalType type) {
    if (shotsClosed_) return;
    // Raised before OnGoal, which compares it with the best run. The mission check comes last so
    // that it sees this goal's statistics.
    _combs += 1;
    OnGoal(type);
    TaskChecking();
}

void SingleModelController::BallOnFail() {
    if (shotsClosed_) return;
    // A miss ends the current run; the longest one stays recorded in MaxCombs.
    _combs = 0;
    _player.SetClearCombs(0);
    OnFail();
    TaskChecking();
}

void SingleModelController::OnGoal(GoalType type) {
    GamePlayer& p = _player;
    p.SetGoals(p.Goals() + 1);
    HoopCore* hoop = HoopCore::share.get();
    // Must come before HideBonus, while the offer can still be read, and before Charge, so the
    // goal that fills the gauge is still paid at the old factor.
    const GoalScore s = ScoreGoal(type, OfferOf(hoop), p.ScoreFactor(), ScoringVariant::Single);
    if (type == GoalType::CLEAR) {
        _rewardCond.clearGoals += 1;
        p.SetClearGoals(p.ClearGoals() + 1);
        p.SetClearCombs(p.ClearCombs() + 1);
    } else if (type == GoalType::HOOP) {
        _rewardCond.hoopGoals += 1;
        p.SetHoopGoals(p.HoopGoals() + 1);
    }
    if (s.collected) {
        if (s.extraSeconds != 0) SetLeftTime(LeftTime() + s.extraSeconds);
        if (s.extraBalls != 0) SetLeftBall(LeftBall() + s.extraBalls);
        if (s.bonusEntry >= 0 && static_cast<size_t>(s.bonusEntry) < p.hoopBonus.size())
            p.hoopBonus[static_cast<size_t>(s.bonusEntry)] += 1;
        ShowBonusGetTip();
        // The hoop cannot be null here: a goal is collected only with an offer, and OfferOf gives
        // none for a null hoop.
        hoop->HideBonus();
    }
    const int points = s.points;
    p.SetScore(p.Score() + points);
    _rewardCond.score += points;

    if (_plusScoreText) {
        _plusScoreText->SetDesc(type == GoalType::CLEAR ? "PERFECT SHOT!" : "",
                                static_cast<int>(type));
        _plusScoreText->SetScore(PointsText(points), static_cast<int>(type));
        ShowPopup();
    }

    // With the default charge of 40, energy 70 is stored as 100 and the bonus starts, so doubling
    // applies from the next goal.
    if (EnergyMeter::Charge(p, _energyIncreaseAmp) && Sound()) Sound()->PlayComboFire();
    if (_combs > p.MaxCombs()) p.SetMaxCombs(_combs);
    if (HoopCore::share) HoopCore::share->PlayGoalEffect(static_cast<int>(type));
}

// Needs _plusScoreText to be set; OnGoal tests it before calling.
void SingleModelController::ShowPopup() {
    // Activating a popup that is still up restarts it from its start state.
    eng::GameObject* go = _plusScoreText->gameObject();
    go->SetActive(false);
    go->SetActive(true);
}

// ---- time-out and game over -----------------------------------------------------------

void SingleModelController::TimeOut() {
    // A ball launched just before the time-out can resolve after it; the game ends once.
    if (timeOutTaken_) return;
    timeOutTaken_ = true;
    _isTimeOut = true;
    // A ball that lands after the clock reached 0 can still add bonus seconds; the display ends at
    // 0 all the same.
    SetLeftTime(0);
    eng::StartCoroutine(this, TimeOutWait());
}

// Shots are closed only after the second has passed, so a ball landing within it still scores and
// can decide a mission. If it does, StopAllCoroutines ends this routine and TimeOutDoSomething is
// not called from it.
eng::Routine SingleModelController::TimeOutWait() {
    co_await eng::WaitForSeconds(1.f);
    SetShown(_bonusGetTip, false);
    SetShown(_bonusActiveTip, false);
    if (_plusScoreText) _plusScoreText->gameObject()->SetActive(false);
    shotsClosed_ = true;
    TimeOutDoSomething();
}

void SingleModelController::GameOver() {
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    // A score equal to the record is not stored again.
    if (_player.Score() > gd->GetSingleRecord(_singleType))
        gd->SingleRecordFlush(_singleType, _player.Score());
}

// ---- missions -----------------------------------------------------------------------

SingleModelController::TaskResult SingleModelController::CheckTask(TaskTargetType type, int target,
                                                                   const GamePlayer& p) {
    auto atLeast = [target](int v) {
        return v >= target ? TaskResult::Finished : TaskResult::None;
    };
    // The entries follow the order ScoreGoal writes: 0 to 2 for points, 3 for balls, 4 for time.
    // One missing from the list counts as 0.
    auto bonus = [&p](size_t k) { return k < p.hoopBonus.size() ? p.hoopBonus[k] : 0; };
    switch (type) {
        case TaskTargetType::ScoreAtLeast:
            return atLeast(p.Score());
        case TaskTargetType::ScoreExactly:
            // With a target of 21, a score of 19 leaves the mission open, 21 finishes it and 22
            // fails it.
            return p.Score() == target  ? TaskResult::Finished
                   : p.Score() > target ? TaskResult::Failed
                                        : TaskResult::None;
        case TaskTargetType::GoalsAtLeast:
            return atLeast(p.Goals());
        case TaskTargetType::ClearGoalsAtLeast:
            return atLeast(p.ClearGoals());
        case TaskTargetType::HoopGoals:
            return atLeast(p.HoopGoals());
        case TaskTargetType::MaxCombos:
            return atLeast(p.MaxCombs());
        case TaskTargetType::ClearCombos:
            return atLeast(p.ClearCombs());
        case TaskTargetType::Bonus:
            return atLeast(p.HoopBonusCount());
        case TaskTargetType::Bonus_2P:
            return atLeast(bonus(0));
        case TaskTargetType::Bonus_4P:
            return atLeast(bonus(1));
        case TaskTargetType::Bonus_6P:
            return atLeast(bonus(2));
        case TaskTargetType::Bonus_Ball:
            return atLeast(bonus(3));
        case TaskTargetType::Bonus_Time:
            return atLeast(bonus(4));
        case TaskTargetType::FailedShots:
            // Here the target is a limit on misses: with 3, 7 shots and 5 goals stay open, while 8
            // shots and 5 goals fail. This case never reports Finished.
            return p.Shots() - p.Goals() >= target ? TaskResult::Failed : TaskResult::None;
        default:
            return TaskResult::None;
    }
}

void SingleModelController::TaskChecking() {
    if (!_isTaskMode || !_currentTask || taskDecided_) return;
    switch (CheckTask(_currentTask->targetType, _currentTask->target, _player)) {
        case TaskResult::Finished:
            TaskFinished();
            break;
        case TaskResult::Failed:
            TaskFailed();
            break;
        default:
            break;
    }
}

void SingleModelController::TaskFinished() {
    if (taskDecided_) return;
    taskDecided_ = true;
    _isTaskFinished = true;
    if (_currentTask) _currentTask->SetFinished(true);
    // Also ends a time-out wait under way, so its follow-up cannot run behind the success screen.
    StopAllCoroutines();
    // The game is decided: no clock, energy decay or bonus offers behind the screen.
    _isTimeOut = true;
    shotsClosed_ = true;
    EventGameStart.Raise(false);
    if (_menuManager) _menuManager->OpenPanel(_missionSucceed.get());
}

// Closes the game as TaskFinished does, but leaves the task profile untouched, so a failed try
// does not alter its finished mark.
void SingleModelController::TaskFailed() {
    if (taskDecided_) return;
    taskDecided_ = true;
    _isTaskFinished = false;
    StopAllCoroutines();
    _isTimeOut = true;
    shotsClosed_ = true;
    EventGameStart.Raise(false);
    if (_menuManager) _menuManager->OpenPanel(_missionFailed.get());
}

}  // namespace swish
