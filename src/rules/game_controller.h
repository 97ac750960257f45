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
    /// Paused by the player, or held under a full-screen ad.
    bool IsPause() const override { return _isPause || adHold_; }

    /// Stops throwing and the clock: time scale 0.
    void Pause();
    /// Restores the time scale captured at start (unless an ad still holds the game).
    void Resume();
    /// Nothing runs under a full-screen ad or video: while `held`, the throws stop and, while
    /// the match is in play, its clock and the competitor too (time scale 0); afterwards the
    /// game goes on as it was. Screens between plays (results, levels) keep their own pace.
    /// Called whenever it may have changed (each frame while a game runs).
    void SetAdHold(bool held);
    /// Stops only the player's throwing (versus); time runs on.
    void OnlinePause() { _isPause = true; }
    void OnlineResume() { _isPause = false; }

    /// Draws the next hoop-bonus condition: 3, 4 or 5.
    virtual void ResetHoopBonusCondition();
    virtual void HoopHide() {}
    virtual void StartGame() {}
    virtual void Relive(int extra) {}
    /// Whether a relive of `extra` would continue this game (false once it has ended; a
    /// relive that adds nothing continues nothing, unless the game's relive restarts it).
    virtual bool AcceptsRelive(int extra) const { return extra > 0; }
    virtual void GameOver() {}

    /// Concrete controllers call this first from their own Start.
    void Start() override;

protected:
    /// The time scale the pause and the ad hold leave.
    void ApplyTimeScale();
    bool adHold_ = false;
    /// The ad hold stops time now (an ad is up while the match is in play).
    bool timeHeld_ = false;
    /// The pause is one that stops time (single-player), not only the throwing (versus).
    bool pauseStopsTime_ = false;

    /// Makes the player's shooter from the template "Prefabs/Player" and stands it at the
    /// hoop's player position; null (with a logged message naming `who`) without a template.
    ShootBase* CreatePlayerShooter(const char* who);
    /// The hoop's offer came (bonus tip and sound) or was withdrawn (HoopHide: a new condition).
    void HoopBonusShow(bool isShow);
    /// Shows "BONUS!" for its moment (it switches itself off), from the start again when it is up.
    void ShowBonusGetTip();
};

}  // namespace swish
