#include "rules/game_controller.h"

#include "shooting/sound_controller.h"

#include "platform/core/random.h"
#include "platform/core/time.h"

namespace swish {

eng::Handle<GameController> GameController::share;
eng::Event<bool> GameController::EventGameStart;

void GameController::Start() { _timeScale = eng::Time::timeScale; }

void GameController::Pause() {
    _isPause = true;
    eng::Time::timeScale = 0.f;
}

void GameController::Resume() {
    _isPause = false;
    eng::Time::timeScale = _timeScale;
}

void GameController::ResetHoopBonusCondition() { _hoopBonusCond = eng::Random::Range(3, 6); }

void GameController::HoopBonusShow(bool isShow) {
    if (!isShow) {
        HoopHide();
        return;
    }
    if (_bonusActiveTip) _bonusActiveTip->SetActive(true);
    if (GameSoundController::share) GameSoundController::share->HoopBonusShow();
}

}  // namespace swish
