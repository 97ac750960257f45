#include "rules/game_controller.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "services/game_sdk_manager.h"
#include "services/sound_controller.h"
#include "shooting/hoop_core.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"

namespace swish {

eng::Handle<GameController> GameController::share;

namespace {
// The bridge's answer to a relive video: the current match relives with the amount.
void AnswerVideoRelive(GameSDKManager&, const std::string& str) {
    int n = GameSDKManager::ParseAmount(str);
    GameController* c = GameController::share.get();
    // A relive the game cannot take (it has ended; it adds nothing to a game that only
    // goes on) is not granted, and not counted.
    bool granted = c && c->AcceptsRelive(n);
    if (granted) {
        c->Relive(n);
        SingleType type = GlobalData::share ? GlobalData::share->_singleType : SingleType::NONE;
        // The challenge reports its own relive, with the level number.
        if (type != SingleType::CHALLENGE)
            GameSDKManager::UmengOnEventValue("video", "Relive", SingleTypeName(type), 1);
    }
    GameSDKManager::EventVideoReliveAnswer.Raise(granted);
}
[[maybe_unused]] const bool kReliveAnswered =
    GameSDKManager::SetAnswer("OnMessageVideoRelive", AnswerVideoRelive);
}  // namespace

void GameController::Start() {
    _timeScale = eng::Time::timeScale;
}

void GameController::Pause() {
    _isPause = true;
    pauseStopsTime_ = true;
    ApplyTimeScale();
}

void GameController::Resume() {
    _isPause = false;
    pauseStopsTime_ = false;
    ApplyTimeScale();
}

void GameController::SetAdHold(bool held) {
    adHold_ = held;
    const bool stopTime = held && !_isTimeOut;
    if (stopTime == timeHeld_) return;
    timeHeld_ = stopTime;
    ApplyTimeScale();
}

void GameController::ApplyTimeScale() {
    eng::Time::timeScale = timeHeld_ || (_isPause && pauseStopsTime_) ? 0.f : _timeScale;
}

void GameController::ResetHoopBonusCondition() {
    _hoopBonusCond = eng::Random::Range(3, 6);
}

void GameController::ShowBonusGetTip() {
    if (!_bonusGetTip) return;
    // Switched off and on, a tip still up starts its moment again.
    _bonusGetTip->SetActive(false);
    _bonusGetTip->SetActive(true);
}

ShootBase* GameController::CreatePlayerShooter(const char* who) {
    eng::Prefab player = eng::Resources::Load("Prefabs/Player");
    eng::GameObject* go = player ? eng::Instantiate(player) : nullptr;
    if (!go) {
        eng::Log::Error(std::string(who) + ": no player shooter template \"Prefabs/Player\"");
        return nullptr;
    }
    ShootBase* shooter = go->GetComponent<ShootBase>();
    // The shooter may sit on the template's root or on a child; if neither has one the result is
    // null, so callers must accept null.
    if (!shooter) shooter = go->GetComponentInChildren<ShootBase>(true);
    if (HoopCore::share) go->transform()->setPosition(HoopCore::share->PlayerPosition());
    return shooter;
}

void GameController::HoopBonusShow(bool isShow) {
    if (!isShow) {
        // The offer's tip goes with the offer.
        if (_bonusActiveTip) _bonusActiveTip->SetActive(false);
        // Virtual, so the running controller can restart its own bonus timing; the base version
        // does nothing.
        HoopHide();
        return;
    }
    if (_bonusActiveTip) _bonusActiveTip->SetActive(true);
    if (GameSoundController::share) GameSoundController::share->HoopBonusShow();
}

}  // namespace swish
