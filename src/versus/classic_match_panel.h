#pragma once
// The wager's match panel in the menu ("Classic_Match"): a staged opponent
// search, then both stakes flowing into the pot, then the fee is taken and the
// venue loads. Leaving the panel before the fee is taken stops all of it, and
// takes nothing.
#include <vector>

#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace eng {
class ParticleSystem;
}

namespace swish {

/// The opponent search: an endless scroll of faces for three seconds, then the found opponent.
class CircularRolling : public eng::Component {
public:
    eng::Handle<eng::ScrollRect> scrollView;
    /// The found opponent.
    eng::Handle<eng::Image> defaultHead;
    /// Scroll speed, normalised scroll positions per second.
    float damp = 1.5f;
    bool isRolling = false;
    /// The staged search has ended with an opponent shown.
    bool matchOver = false;
    eng::Handle<eng::ParticleSystem> matchEffect;

    void StartRolling();
    void StopRolling();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Routine Timer();
    eng::Routine PlaySearchingAudio();
};

class ClassicMatchPanel : public eng::Component {
public:
    eng::Handle<eng::Image> _titleImage;
    /// Title picture by venue index.
    std::vector<eng::Sprite> _titleSprites;
    /// Coin burst as the stakes go into the pot.
    eng::Handle<eng::ParticleSystem> _particle;
    /// The pot picture: hidden while the stakes flow.
    eng::Handle<eng::GameObject> _goldImage;
    eng::Handle<CircularRolling> _competitorMatcher;
    eng::Handle<eng::Text> _playerFeeText, _competitorFeeText, _prizeCountText;
    /// Shown until an opponent is found.
    eng::Handle<eng::GameObject> _returnButton;
    int _playerFee = 0, _competitorFee = 0, _prizeCount = 0;
    /// Venue number (index + 1).
    int _index = 0;

    int PlayerFee() const { return _playerFee; }
    /// Stores max(v, 0) and shows it.
    void SetPlayerFee(int v);
    int CompetitorFee() const { return _competitorFee; }
    void SetCompetitorFee(int v);
    int PrizeCount() const { return _prizeCount; }
    void SetPrizeCount(int v);

    /// Starts the match panel for venue index `index` (0..4), after the panel was opened.
    void SetIndex(int index);
    /// The fee of this opening has been taken (the venue is loading).
    bool FeeTaken() const { return feeTaken_; }

    void OnDisable() override;

private:
    eng::Routine MatchTimer();
    eng::Routine RefreshGold();
    bool feeTaken_ = false;
};

}  // namespace swish
