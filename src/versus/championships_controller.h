#pragma once
// One tournament match in the game scene: up to three sets against the
// computer competitor, first to two set wins. Each set is a versus match of
// the venue's tournament length; after each set a cup flies to the winner's
// set slot, and after the second win of either side the game-over layer opens.
#include <vector>

#include "platform/core/routine.h"
#include "platform/scene/particles.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/game_player.h"
#include "versus/multi_model_controller.h"

namespace swish {

class ChampionshipsController : public MultiModelController {
public:
    /// The game-over layer and the set-intro panel.
    eng::Handle<eng::Animator> _overPanel;
    eng::Handle<eng::Animator> _roundPanel;
    /// Shows "SET " and the set's number.
    eng::Handle<eng::Text> _roundText;
    int _round = 0;
    /// Shown in a set slot once that set is won.
    eng::Sprite _winCup;
    /// Set slots of each side, one per set.
    std::vector<eng::Handle<eng::Image>> _playerCups;
    std::vector<eng::Handle<eng::Image>> _competitorCups;
    /// The cup that flies to the winner's slot after each set, and the effect where it lands.
    eng::Handle<eng::Image> _actionCup;
    eng::Handle<eng::ParticleSystem> _cupEffect;
    /// Points of each set; sets not played stay 0 : 0.
    std::vector<ScoreSet> _scoreSets = std::vector<ScoreSet>(3);
    int _playerWinTimes = 0;
    int _competitorWinTimes = 0;

    int Round() const { return _round; }
    void SetRound(int round);

    void Start() override;

protected:
    void OnGoal(GoalType type, GamePlayer& player) override;
    /// One set decided: records it and flies the cup to its winner.
    void OnGameOver() override;

private:
    void NextRound();
    void CupAction(eng::Image* target);
    void ActionComplete();
    eng::Routine RoundOver();
    /// The slot of the set just decided, on the winner's side.
    eng::Image* WinnerSlot() const;
};

}  // namespace swish
