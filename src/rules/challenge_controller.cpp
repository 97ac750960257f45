/*
 * Runs a ladder of timed levels in which one running total is checked against a rising target.
 * StartGame takes level, score and target from the checkpoint in _progress and opens the menu
 * panel; StartLevel clears the round's flags and begins play. Finished shots either bring the next
 * ball or, once time is up, end the round. TimeOutDoSomething then sets _state before it opens the
 * panel, because the panel picks its layout from that state.
 */
#include "rules/challenge_controller.h"

#include <algorithm>

#include "platform/store/store.h"
#include "services/game_sdk_manager.h"
#include "services/panel_manager.h"
#include "shooting/hoop_core.h"
#include "state/global_data.h"

namespace swish {

namespace {
std::string LevelName(int level) {
    return "challenge_" + std::to_string(level);
}
}  // namespace

void ChallengeController::SetTargetScore(int v) {
    _targetScore = v;
    if (_targetText) _targetText->text = std::to_string(v);
}

// The last table entry is the base from level n on. With the default table 100, 250, 450 and a
// step of 250, level 2 gives 250, level 3 gives 450 + 0 and level 5 gives 450 + 2 * 250 = 950.
// Levels below 1 count as level 1, and an empty table returns 0 before n - 1 could index outside
// it.
int ChallengeController::GetTarget(int level) const {
    if (_challengeLevelScores.empty()) return 0;
    const int n = static_cast<int>(_challengeLevelScores.size());
    level = std::max(level, 1);
    if (level < n) return _challengeLevelScores[static_cast<size_t>(level - 1)];
    return _challengeLevelScores[static_cast<size_t>(n - 1)] + (level - n) * _stepBeyondTable;
}

void ChallengeController::Start() {
    SingleModelController::Start();
    _gameModel = GameModel::TIME;
    if (GlobalData::share) _progress = GlobalData::share->GetChallengeProgress();
    if (HoopCore::share) HoopCore::share->SetPercent(75, 0, 25);
    StartGame();
}

void ChallengeController::StartGame() {
    SingleModelController::StartGame();
    if (_menuManager) {
        // The screen is opened afresh, so that it lays out the state it now has.
        if (_menuManager->m_Open == _challengeMenu)
            _menuManager->CloseCurrentImmediate();
        else
            _menuManager->CloseCurrent();
    }
    // _progress.level is the last level cleared at the checkpoint, so play resumes one above it: a
    // saved 4 resumes at level 5, and 0 means no checkpoint and starts at level 1.
    _state = _progress.level != 0 ? ChallengeState::CONTINUE : ChallengeState::NEW;
    _currentLevel = _progress.level + 1;
    _player.SetScore(_progress.score);
    SetTargetScore(GetTarget(_currentLevel));
    if (_menuManager) _menuManager->OpenPanel(_challengeMenu.get());
    _rewardCond.ResetCond();
}

void ChallengeController::StartLevel() {
    // A level opens a new round of the game: its shots count again and it is decided once.
    StopAllCoroutines();
    timeOutTaken_ = shotsClosed_ = gameOverDone_ = taskDecided_ = false;
    _isTaskFinished = false;
    _rewardCond.ResetCond();
    Init();
    Play();
    GameSDKManager::CheckHasVideo();
    GameSDKManager::UmengStartLv(LevelName(_currentLevel));
}

void ChallengeController::NextLevel() {
    _currentLevel += 1;
    SetTargetScore(GetTarget(_currentLevel));
    StartLevel();
}

void ChallengeController::RetryLevel() {
    StartLevel();
}

void ChallengeController::ReturnLevel() {
    StartGame();
}

void ChallengeController::ResetProgress() {
    _progress.level = 0;
    _progress.score = 0;
    if (GlobalData::share) GlobalData::share->SaveChallengeProgress(_progress);
}

void ChallengeController::ResetLevel() {
    ResetProgress();
    StartGame();
}

void ChallengeController::Relive(int /*extra*/) {
    GameSDKManager::UmengOnEventValue("video", "Relive",
                                      "Challenge_" + std::to_string(_currentLevel), 1);
    StartLevel();
}

void ChallengeController::Init() {
    SetLeftTime(_gameTime);
    _player.ClearBalls();
    _player.ResetBallPos();
}

// Both shot results come through here, so when _isTimeOut is already set the round ends with this
// shot and no new ball is placed.
void ChallengeController::NextBallOrTimeOut() {
    if (_isTimeOut)
        TimeOut();
    else
        _player.ResetBallPos();
}

void ChallengeController::OnGoal(GoalType type) {
    SingleModelController::OnGoal(type);
    NextBallOrTimeOut();
}

void ChallengeController::OnFail() {
    NextBallOrTimeOut();
}

void ChallengeController::TimeOutDoSomething() {
    const int score = _player.Score();
    if (score < _targetScore) {
        GameSDKManager::UmengFailLv(LevelName(_currentLevel), "");
        GameSDKManager::UmengOnEventValue("score", "Challege", std::to_string(score), 1);
        _state = ChallengeState::FAILED;
        // A mission leaves by the return below, so a failed one neither opens the challenge panel
        // nor raises EventGameStart.
        if (_isTaskMode) {
            // A mission that can only fail is done when the level ends without failing it.
            if (_currentTask && _currentTask->targetType == TaskTargetType::FailedShots)
                TaskFinished();
            else if (!_isTaskFinished)
                TaskFailed();
            return;
        }
    } else {
        {
            // The best total, the checkpoint and the level's coins land together or not at all.
            eng::PrefsTransaction tx;
            GameOver();
            GameSDKManager::UmengFinishLv(LevelName(_currentLevel));
            _state = ChallengeState::SUCCESS;
            _preScore = score;
            // Clearing level 4, 9, 14 and so on saves: level 4 gives (4 + 1) % 5 == 0. Other
            // cleared levels leave the older checkpoint in place.
            if ((_currentLevel + 1) % 5 == 0) {
                _progress.level = _currentLevel;
                _progress.score = score;
                if (GlobalData::share) GlobalData::share->SaveChallengeProgress(_progress);
            }
            if (GlobalData::share) GlobalData::share->AddUserMoney(MoneyType::Coin, GetReward());
        }
    }
    if (_menuManager) _menuManager->OpenPanel(_challengeMenu.get());
    EventGameStart.Raise(false);
}

}  // namespace swish
