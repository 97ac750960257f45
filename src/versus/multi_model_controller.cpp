/*
 * Runs a two-sided match from events broadcast by the shooters and the hoop. InitData closes
 * throwing and resets both records, Play runs the countdown, and StartGame opens throwing and
 * starts the one timer coroutine. When the clock reaches zero, TimeOut either waits, starts an
 * overtime through StartGame again, or fixes the decision and schedules OnGameOver. While it
 * waits, each goal or miss handler calls TimeOut again, so the landing balls drive the match to
 * its end. The flags _isTimeOut and decided_ tell these paths apart. CreateShooters has to come
 * first, since events are matched to a side by its shooter pointer.
 */
#include "versus/multi_model_controller.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "shooting/player_shooter.h"
#include "shooting/shoot_base.h"

namespace swish {

namespace {
GameSoundController* Sound() {
    return GameSoundController::share.get();
}

// Returns null if the template can't be loaded or holds no ShootBase; only the first case is
// logged. The root object is moved to the hoop's player position even when the shooter sits on a
// child.
ShootBase* CreateShooterFrom(const char* path) {
    eng::Prefab prefab = eng::Resources::Load(path);
    eng::GameObject* go = prefab ? eng::Instantiate(prefab) : nullptr;
    if (!go) {
        eng::Log::Error(std::string("versus match: no shooter template \"") + path + "\"");
        return nullptr;
    }
    ShootBase* shooter = go->GetComponent<ShootBase>();
    if (!shooter) shooter = go->GetComponentInChildren<ShootBase>(true);
    if (HoopCore::share) go->transform()->setPosition(HoopCore::share->PlayerPosition());
    return shooter;
}
}  // namespace

// The fill is the share of _gameTime, not of the current period: with 45 seconds, an overtime's 10
// gives about 0.22. A zero _gameTime gives an empty fill instead of a division by zero.
void MultiModelController::SetLeftTime(int v) {
    _leftTime = v;
    if (_timeText) _timeText->text = std::to_string(v);
    if (_timeImage)
        _timeImage->fillAmount =
            _gameTime != 0 ? static_cast<float>(v) / static_cast<float>(_gameTime) : 0.f;
}

// The shooter events are shared by both sides, so each handler receives every throw and sorts it
// by the shooter pointer it carries.
void MultiModelController::OnEnable() {
    Listen(ShootBase::EventOnGoal, [this](GoalType t, ShootBase* s) { BallOnGoal(t, s); });
    Listen(ShootBase::EventOnFail, [this](ShootBase* s) { BallOnFail(s); });
    Listen(ShootBase::EventShoot, [this](ShootBase* s) { BallOnShoot(s); });
    Listen(HoopCore::EventBonusShow, [this](bool show) { HoopBonusShow(show); });
}

void MultiModelController::CreateShooters() {
    _timeScale = eng::Time::timeScale;
    _player.shootor = CreatePlayerShooter("versus match");
    _competitor.shootor = CreateShooterFrom("Prefabs/Competitor");
    _player.InitBall();
    _competitor.InitBall();
    ResetHoopBonusCondition();
}

// Stops a timer left from an earlier period, so it can't tick into the new one. The throw counts
// behind the hoop bonus are left as they are; HoopHide is what zeroes them.
void MultiModelController::InitData() {
    EventGameStart.Raise(false);
    eng::StopCoroutine(timer_);
    SetLeftTime(_gameTime);
    _isTimeOut = false;
    decided_ = false;
    overtimes_ = 0;
    for (GamePlayer* p : {&_player, &_competitor}) {
        p->SetScore(0);
        p->SetPosIndex(0);
        p->SetEnergy(0.f);
        p->SetEnergyBonus(false);
        p->SetScoreFactor(1);
    }
    if (_shootPoints.empty()) return;
    if (_player.shootor) _player.shootor->ResetPos(_shootPoints[0], PositionDirection::RIGHT);
    _competitor.ResetBallPos(_shootPoints[0]);
}

void MultiModelController::Play() {
    if (_menuManager) _menuManager->OpenPanel(_mainMenu.get());
    eng::StartCoroutine(this, CountDown());
}

eng::Routine MultiModelController::CountDown() {
    co_await eng::WaitForEndOfFrame();
    if (Sound()) Sound()->PlayBegin();
    if (_countDownText) _countDownText->gameObject()->SetActive(true);
    for (int n = 3; n >= 1; --n) {
        if (Sound()) Sound()->PlayCountDown();
        if (_countDownText) _countDownText->text = std::to_string(n);
        co_await eng::WaitForSeconds(eng::Time::timeScale);
    }
    if (_countDownText) _countDownText->gameObject()->SetActive(false);
    StartGame();
}

void MultiModelController::StartGame() {
    EventGameStart.Raise(true);
    // Overtime comes through here too, so the old timer is dropped before a new one starts and the
    // clock never loses two seconds per tick.
    eng::StopCoroutine(timer_);
    timer_ = eng::StartCoroutine(this, GameTimer());
}

eng::Routine MultiModelController::GameTimer() {
    for (;;) {
        co_await eng::WaitForSeconds(1.f);
        SetLeftTime(LeftTime() - 1);
        // Sounds at 5, 4, 3, 2, 1 and also at 0, where the end sound follows.
        if (LeftTime() <= 5 && Sound()) Sound()->PlayTimeAlert();
        if (LeftTime() <= 0) {
            if (Sound()) Sound()->PlayEnd();
            _isTimeOut = true;
            TimeOut();
            co_return;
        }
    }
}

bool MultiModelController::BallInFlight(const GamePlayer& p) const {
    ShootBase* s = p.shootor.get();
    if (!s) return false;
    if (s->BallIsShooting()) return true;
    // A swipe accepted just before the end is still on its way out of the hands:
    // its ball will fly, and the decision must wait for it as for a ball in the air.
    if (auto* st = dynamic_cast<ShootTest*>(s)) return st->throwPending();
    return false;
}

// Runs once from the timer and again after each late landing. A ball in flight on either side
// postpones the decision, because its points may still change the result.
void MultiModelController::TimeOut() {
    if (decided_) return;
    if (BallInFlight(_competitor) || BallInFlight(_player)) {
        // The active check keeps a repeated call from opening the waiting panel twice.
        if (_menuManager && _waitingPanel && !_waitingPanel->gameObject()->activeSelf())
            _menuManager->OpenSubPanel(_waitingPanel.get());
        return;
    }
    if (_menuManager && _waitingPanel && _waitingPanel->gameObject()->activeSelf())
        _menuManager->CloseSubPanel(_waitingPanel.get());
    if (_player.Score() != _competitor.Score()) {
        decided_ = true;
        eng::StartCoroutine(this, TimeOutWait());
        return;
    }
    eng::Log::Info("overtime: the scores are level");
    ++overtimes_;
    SetLeftTime(10);
    // The goal and miss handlers read this after TimeOut returns: false tells them an overtime has
    // begun.
    _isTimeOut = false;
    if (!_shootPoints.empty()) {
        for (GamePlayer* p : {&_player, &_competitor})
            p->ResetBallPos(_shootPoints[static_cast<size_t>(p->PosIndex()) % _shootPoints.size()]);
    }
    StartGame();
}

// decided_ is already set during this pause, so a goal landing now can't change the score that
// OnGameOver sees.
eng::Routine MultiModelController::TimeOutWait() {
    co_await eng::WaitForSeconds(1.5f);
    OnGameOver();
}

// Any pointer other than the player's yields the competitor, so callers must reject unknown
// shooters first.
GamePlayer& MultiModelController::RecordOf(ShootBase* shooter) {
    return shooter == _player.shootor.get() ? _player : _competitor;
}

// Scoring comes before TimeOut so that the landing ball counts: at 10 to 12, a late 3 makes it 13
// to 12 and the player leads. The spot also advances first, so an overtime places the ball at its
// new spot. With five spots, index 4 wraps to 0.
void MultiModelController::BallOnGoal(GoalType type, ShootBase* shooter) {
    if (!shooter || (shooter != _player.shootor.get() && shooter != _competitor.shootor.get()))
        return;
    GamePlayer& p = RecordOf(shooter);
    // Once the match is decided its score stands.
    if (!decided_) OnGoal(type, p);
    int next = p.PosIndex() + 1;
    if (next >= static_cast<int>(_shootPoints.size())) next = 0;
    p.SetPosIndex(next);
    if (_isTimeOut) {
        TimeOut();
        // An overtime started by this landing has put both balls back already.
        if (!_isTimeOut) return;
    }
    if (!_shootPoints.empty()) p.ResetBallPos(_shootPoints[static_cast<size_t>(p.PosIndex())]);
}

// A miss leaves the spot index alone, so the thrower tries again from the same place.
void MultiModelController::BallOnFail(ShootBase* shooter) {
    if (!shooter || (shooter != _player.shootor.get() && shooter != _competitor.shootor.get()))
        return;
    GamePlayer& p = RecordOf(shooter);
    OnFail(p);
    if (_isTimeOut) {
        TimeOut();
        if (!_isTimeOut) return;
    }
    if (!_shootPoints.empty())
        p.ResetBallPos(_shootPoints[static_cast<size_t>(p.PosIndex()) % _shootPoints.size()]);
}

// Each side's own count is compared, not the sum: with a condition of 4, the bonus appears on the
// fourth throw of whichever side gets there first.
void MultiModelController::BallOnShoot(ShootBase* shooter) {
    if (!shooter) return;
    int n = 0;
    if (shooter == _player.shootor.get())
        n = ++_playerShoot;
    else if (shooter == _competitor.shootor.get())
        n = ++_competitorShoot;
    else
        return;
    HoopCore* hoop = HoopCore::share.get();
    if (hoop && !hoop->IsBonusShow() && n == _hoopBonusCond) hoop->ShowBonus();
}

void MultiModelController::HoopHide() {
    _playerShoot = 0;
    _competitorShoot = 0;
    ResetHoopBonusCondition();
}

void MultiModelController::OnGoal(GoalType type, GamePlayer& player) {
    const bool isPlayer = &player == &_player;
    HoopCore* hoop = HoopCore::share.get();
    // Points are worked out before the gauge is charged below, so the goal that fills it still
    // scores with the factor held beforehand.
    const GoalScore s =
        ScoreGoal(type, OfferOf(hoop), player.ScoreFactor(), ScoringVariant::Versus);
    if (s.collected) {
        if (isPlayer && _bonusGetTip) _bonusGetTip->SetActive(true);
        hoop->HideBonus();
    }
    if (EnergyMeter::Charge(player, _energyIncreaseAmp) && isPlayer && Sound())
        Sound()->PlayComboFire();
    const int points = s.points;
    player.SetScore(player.Score() + points);

    PlusScoreText* popup = isPlayer ? _playerPlusScore.get() : _competitorPlusScore.get();
    if (!popup) return;
    if (isPlayer)
        popup->SetDesc(type == GoalType::CLEAR ? "PERFECT SHOT!" : "", static_cast<int>(type));
    popup->SetScore(PointsText(points), static_cast<int>(type));
    ShowPopup(popup);
}

void MultiModelController::ShowPopup(PlusScoreText* popup) {
    // Activating a popup that is still up restarts it from its start state.
    popup->gameObject()->SetActive(false);
    popup->gameObject()->SetActive(true);
}

void MultiModelController::Update() {
    EnergyUpdate();
}

void MultiModelController::EnergyUpdate() {
    // One shared clock paces the drain, so both sides lose energy in the same pass.
    if (!_energyUpdateTime.Advance(eng::Time::deltaTime)) return;
    for (GamePlayer* p : {&_player, &_competitor}) EnergyMeter::Drain(*p, _energyDecreaseAmp);
}

}  // namespace swish
