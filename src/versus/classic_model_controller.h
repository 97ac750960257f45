#pragma once
// The wager match: one timed versus match for the coins both sides staked.
// The fee was taken on the menu's match panel before the match; the pot,
// twice the fee, is paid here the moment the player is known to have won,
// before anything shows the result. The result panel then lets the pot flow
// to the winner's side (display only).
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"
#include "versus/multi_model_controller.h"

namespace eng {
class ParticleSystem;
}

namespace swish {

class ClassicModelController : public MultiModelController {
public:
    /// The result panel (scene; read by no operation).
    eng::Handle<eng::Animator> _overMenu;
    /// The pot has been paid in this match.
    bool PrizePaid() const { return prizePaid_; }

    void Start() override;

protected:
    void OnGoal(GoalType type, GamePlayer& player) override {
        MultiModelController::OnGoal(type, player);
    }
    /// Decides the match, pays the pot to a winning player and shows the score panel.
    void OnGameOver() override;

private:
    bool prizePaid_ = false;
};

/// One side of the wager's result panel.
struct OverInfo {
    eng::Handle<eng::Image> _winTag, _winRect;
    eng::Handle<eng::ParticleSystem> _particle, _goldEffect;
    eng::Handle<eng::Image> _headImage, _cupImage;
    eng::Handle<eng::Text> _nameText, _feeText, _scoreText;
};

/// The wager's result panel: both scores, the cups, and the pot counted over to the winner.
class ClassicOverPanel : public eng::Component {
public:
    eng::Handle<eng::Image> _titleImage;
    eng::Sprite _victorySprite, _defeatSprite, _winCupSprite, _defeatCupSprite;
    /// The pot.
    eng::Handle<eng::Text> _prizeText;
    OverInfo _player, _competitor;
    /// Colour of the winner's score.
    eng::Color _winColor{1.f, 0.84f, 0.2f, 1.f};
    eng::Handle<eng::ParticleSystem> _prizeEffect;
    int _playerFee = 0, _competitorFee = 0, _prizeCount = 0;

    int PlayerFee() const { return _playerFee; }
    void SetPlayerFee(int v);
    int CompetitorFee() const { return _competitorFee; }
    void SetCompetitorFee(int v);
    int PrizeCount() const { return _prizeCount; }
    /// Stores max(v, 0) and shows it.
    void SetPrizeCount(int v);

    /// Buttons: the main menu, or the venue pages for another match.
    void BackToMainMenu();
    void Replay();

    void OnEnable() override;

private:
    eng::Routine RefreshGold(bool playerWon);
};

}  // namespace swish
