#pragma once
// The screens of a single-player game around the HUD: the offer of extra
// balls or time when a game runs out, the pause screen with the running
// statistics, and the result screens (the general one and one per mode).
#include <array>
#include <vector>

#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class PanelManager;
class SingleModelController;
class GamePlayer;

/// Success rate in percent, truncated: goals x 100 / throws; 0 without throws.
int SuccessRate(int goals, int shots);
/// The eight statistics lines of the pause and result screens.
std::array<std::string, 8> StatisticsTexts(const SingleModelController& c);

/// The offer of extra balls or time.
class SingleExtraUIManager : public eng::Component {
public:
    static eng::Handle<SingleExtraUIManager> share;

    eng::Handle<eng::Text> _titleText, _extraText, _costText;
    eng::Handle<eng::Image> _extraImage;
    /// 0: time, 1: balls.
    std::vector<eng::Sprite> _sprites;
    /// Empties while the offer waits; the offer declines itself when it is empty.
    eng::Handle<eng::Image> _progressImage;
    /// Seconds the offer waits for an answer (0 = for ever).
    float _stayTime = 8.f;
    float _updateTime = 0.f;
    eng::Handle<eng::Image> _videoImage, _useImage, _costBg;
    int _extraTime = 15;
    int _extraBall = 3;
    int _extraCost = 10;
    eng::Handle<PanelManager> _menuMgr;
    eng::Handle<eng::Animator> _shopMenu;
    eng::Handle<PanelManager> _shopPanelMgr;
    eng::Handle<eng::Animator> _cashPanel;

    SingleExtraUIManager() { share = this; }
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// The accept button: a video when one is available, else cash, else the shop (or a
    /// notice that there is none).
    void Use();
    /// The decline button.
    void NoUse();
    /// A relive video has been asked for and its answer has not come yet: the offer and
    /// its countdown wait for it.
    bool awaitingVideo() const { return awaitingVideo_; }

private:
    void VideoAnswered(bool relived);
    bool answered_ = false;
    bool awaitingVideo_ = false;
};

class SinglePauseUIManager : public eng::Component {
public:
    std::vector<eng::Handle<eng::Text>> _infoTexts;  // eight
    void OnEnable() override;
    void Continue();
    void Replay();
    void Home();
};

class SingleGameOverUIManager : public eng::Component {
public:
    std::vector<eng::Handle<eng::Text>> _infoTexts;  // eight
    eng::Handle<eng::Image> _highScoreTag;
    eng::Handle<eng::Text> _rewardText;
    eng::Handle<SingleModelController> _controller;
    bool _isHighScore = false;

    void OnEnable() override;
    /// The end of the panel's entry animation.
    void MoveEnd();
    void Replay();
    void Home();
};

/// A per-mode result screen; the five modes' screens differ only in their controller.
class SingleModeResultUIManager : public eng::Component {
public:
    eng::Handle<SingleModelController> _controller;
    eng::Handle<PanelManager> _buttonManager;
    eng::Handle<eng::Animator> _menu;
    eng::Handle<eng::Text> _scoreText, _highScoreText, _shotsText, _goalsText, _clearGoalsText,
        _successText, _maxCombsText;

    void OnEnable() override;
    void OnDisable() override;
    void Restart();
    void Home();
};

class ArcadeUIManager : public SingleModeResultUIManager {};
class FreeThrowUIManager : public SingleModeResultUIManager {};
class NotMissUIManager : public SingleModeResultUIManager {};
class TimeAttackUIManager : public SingleModeResultUIManager {};
class ThreePointUIManager : public SingleModeResultUIManager {};

}  // namespace swish
