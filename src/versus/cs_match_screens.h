#pragma once
// The tournament match's own screens in the game scene: the set intro that
// starts each set, and the game-over layer that shows the match, records it in
// the bracket and goes back to the bracket.
#include <vector>

#include "platform/core/routine.h"
#include "platform/scene/particles.h"
#include "platform/ui/widgets.h"
#include "rules/game_player.h"

namespace swish {

class ChampionshipsController;

/// The set intro: "Round n", then after 2 real seconds the set's countdown.
class CSRoundPanel : public eng::Component {
public:
    eng::Handle<ChampionshipsController> _controller;
    eng::Handle<eng::Text> _roundText;

    void OnEnable() override;
    void OnDisable() override { StopAllCoroutines(); }

private:
    eng::Routine Timer();
};

/// One side of the game-over layer.
struct CSOverInfo {
    eng::Handle<eng::Image> _winTag, _winRect;
    eng::Handle<eng::ParticleSystem> _particle;
    eng::Handle<eng::Image> _headImage;
    std::vector<eng::Handle<eng::Image>> _cupImage;  // one per set
};

/// The end of a tournament match: the result, the sets, the record in the
/// bracket, and after 3 real seconds the way back to the bracket.
class CSGameOverLayer : public eng::Component {
public:
    eng::Handle<ChampionshipsController> _controller;
    eng::Sprite _victorySprite, _defeatSprite, _cupSprite, _headSprite;
    /// Pictures of a number of sets won, 0 to 2.
    std::vector<eng::Sprite> _scoreSprites;
    eng::Handle<eng::Image> _resultTag;
    eng::Handle<eng::Image> _playerWin, _competitorWin;
    CSOverInfo _player, _competitor;
    std::vector<ScoreBar> _scoreBars;  // three
    /// Words on the result tag ("VICTORY!" or "DEFEAT"), the sets won ("2 : 1") and the
    /// competitor's name: the pictures alone do not say them.
    eng::Handle<eng::Text> _resultText, _setsText, _competitorNameText;

    void OnEnable() override;
    void OnDisable() override { StopAllCoroutines(); }

private:
    eng::Routine ReturnMenu();
    // The match is recorded in the bracket and the bracket moved on once, however
    // often the layer is shown.
    bool recorded_ = false;
};

}  // namespace swish
