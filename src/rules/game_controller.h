#pragma once
// The base of every match controller: the event that opens and closes
// throwing, the game model, the hoop-bonus condition, pause and resume.
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "shooting/match_clock.h"
#include "state/types.h"

namespace swish {

class ShootBase;

class GameController : public MatchClock {
public:
    /// The controller of the current game scene.
    static eng::Handle<GameController> share;
    // EventGameStart (throwing opens or closes) is the clock's: MatchClock::EventGameStart.

    /// Whether the match ends on time or when the balls run out.
    GameModel _gameModel = GameModel::NONE;
    /// When the hoop bonus may be offered next (seconds or throws, per controller).
    int _hoopBonusCond = 0;
    /// Tip shown when the hoop offers a bonus.
    eng::Handle<eng::GameObject> _bonusActiveTip;
    /// Tip shown when a backboard goal collects the bonus.
    eng::Handle<eng::GameObject> _bonusGetTip;
    /// The engine time scale captured at start; Resume restores it.
    float _timeScale = 1.f;
    bool _isGameStart = false;
    /// The match does not accept throws for reasons of time.
    bool _isTimeOut = false;
    /// Consecutive goals since the last miss.
    int _combs = 0;
    bool _isPause = false;

    /// Publishes the controller when its object first comes alive: a template carries
    /// one controller per mode, and only the one switched on is the match's.
    void Awake() override {
        share = this;
        current = this;
    }

    bool IsGameStarted() const { return _isGameStart; }
    bool IsTimeOut() const override { return _isTimeOut; }
    bool IsPause() const override { return _isPause; }

    /// Stops throwing and the clock: time scale 0.
    void Pause();
    /// Restores the time scale captured at start.
    void Resume();
    /// Stops only the player's throwing (versus); time runs on.
    void OnlinePause() { _isPause = true; }
    void OnlineResume() { _isPause = false; }

    /// Draws the next hoop-bonus condition: 3, 4 or 5.
    virtual void ResetHoopBonusCondition();
    virtual void HoopHide() {}
    virtual void StartGame() {}
    virtual void Relive(int extra) {}
    /// Whether a relive would still continue this game (false once it has ended).
    virtual bool AcceptsRelive() const { return true; }
    virtual void GameOver() {}

    /// Concrete controllers call this first from their own Start.
    void Start() override;

protected:
    /// Makes the player's shooter from the template "Prefabs/Player" and stands it at the
    /// hoop's player position; null (with a logged message naming `who`) without a template.
    ShootBase* CreatePlayerShooter(const char* who);
    /// The hoop's offer came (bonus tip and sound) or was withdrawn (HoopHide: a new condition).
    void HoopBonusShow(bool isShow);
    /// Shows "BONUS!" for its moment (it switches itself off), from the start again when it is up.
    void ShowBonusGetTip();
};

}  // namespace swish
