#pragma once
// The screens that frame the challenge ladder and the missions in a game
// scene: the challenge screen with its score cards, the slide to the next
// target after a cleared level and the play / retry / return / start-over /
// home buttons; and the intro, success and failure screens of a mission.
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class ChallengeController;
class PanelManager;
struct TaskProfile;

/// One score card: a number and three tags (hidden in the template).
class ChallengeScorePage : public eng::Component {
public:
    eng::Handle<eng::Text> _scoreText;
    eng::Handle<eng::Image> _successTag, _failedTag, _newTag;

    void SetScore(int score);
    void Success();
    void Failed();
    void NewTarget();
};

class ChallengeUIManger : public eng::Component {
public:
    /// Sideways step of the slide that follows a cleared level.
    static constexpr float kSlide = -220.f;

    eng::Handle<ChallengeController> _controller;
    /// Shows one of the four button panels.
    eng::Handle<PanelManager> _buttonManager;
    /// The target card and the player's card.
    eng::Prefab _targetPrefab, _selfPrefab;
    eng::Handle<eng::GameObject> _pageParent;
    eng::Handle<eng::Image> _titleImage;
    eng::Sprite _newSprite, _successSprite, _failSprite;
    eng::Handle<eng::Text> _levelText;
    eng::Handle<eng::Image> _newCheckTag;
    eng::Handle<eng::Text> _returnLevelText;
    /// Button panels: a new ladder, a continued ladder, a failed level, a cleared level.
    eng::Handle<eng::Animator> _menu1, _menu2, _menu3, _menu4;
    eng::Handle<eng::Text> _rewardText;
    eng::Handle<eng::Image> _reliveImage;
    /// 0: retry by video, 1: retry by cash.
    std::vector<eng::Sprite> _reliveSprite;
    eng::Handle<eng::Image> _costImage;
    eng::Handle<eng::Text> _costText;
    /// Cash price of a retry.
    int _reliveCost = 2;
    eng::Vec3 _posLeft1{-110, 0, 0}, _posLeft2{-330, 0, 0}, _posRight1{110, 0, 0},
        _posRight2{330, 0, 0};
    eng::Handle<PanelManager> _menuMgr, _shopPanelMgr;
    eng::Handle<eng::Animator> _shopMenu, _cashPanel;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- buttons ----------------------------------------------------------------------
    /// The next level after a cleared one, otherwise the current level.
    void Play();
    /// The failed level again, by video, or by cash (the shop's cash page when it is short).
    void RetryLevel();
    /// Back to the checkpoint.
    void ReturnLevel();
    /// The ladder from level 1.
    void ResetGame();
    void GoStartMenu();

    /// The cards under the page parent, in the order they were laid out.
    std::vector<ChallengeScorePage*> Cards() const;

private:
    ChallengeScorePage* AddCard(const eng::Prefab& tpl, int score, const eng::Vec3& pos);
    void ClearCards();
    void LayOutNewLevel();
    void LayOutSuccess();
    void LayOutFailure();
    eng::Routine SuccessAnimation(eng::Handle<ChallengeScorePage> next);
    eng::Routine FailureAnimation();
    std::vector<eng::Tween> slides_;
};

/// The intro of a mission game: what to do and what it pays.
class MissionDisplay : public eng::Component {
public:
    eng::Handle<eng::Text> _descText, _rewardText;
    eng::Handle<eng::Image> _rewardImage;
    /// 0: a coin reward, 1: any other.
    std::vector<eng::Sprite> _rewardSprite;

    void OnEnable() override;
    /// Starts the countdown.
    void Play();
    /// The way out before playing: back to the mission list.
    void Close();
};

class MissionSucceed : public eng::Component {
public:
    eng::Handle<eng::Text> _rewardText;
    eng::Handle<eng::Image> _rewardImage;
    std::vector<eng::Sprite> _rewardSprite;

    void OnEnable() override;
    /// Back to the menu, on the mission list (the reward is collected there).
    void GoTask();
};

class MissionFailed : public eng::Component {
public:
    eng::Handle<eng::Text> _descText, _rewardText, _skipCostText;
    eng::Handle<eng::Image> _rewardImage;
    std::vector<eng::Sprite> _rewardSprite;

    void OnEnable() override;
    void Retry();
    void Home();
    /// Pays the skip cost in coins, closes the mission and pays its reward; nothing with too
    /// few coins.
    void Skip();
};

/// The coin picture for a Coin reward, the other one for anything else; sized to the sprite
/// when `nativeSize`.
void ShowRewardPicture(const eng::Handle<eng::Image>& image,
                       const std::vector<eng::Sprite>& sprites, const TaskProfile& task,
                       bool nativeSize);

/// Finds the shop under the canvas: its panel manager and page `pageName`; the fields stay
/// empty when there is no shop.
void FindShop(const char* pageName, eng::Handle<PanelManager>* menuMgr,
              eng::Handle<eng::Animator>* shopMenu, eng::Handle<PanelManager>* shopPanelMgr,
              eng::Handle<eng::Animator>* page);
/// Opens the shop over the screen on the page found by FindShop; false without a shop.
bool OpenShopPage(const eng::Handle<PanelManager>& menuMgr,
                  const eng::Handle<eng::Animator>& shopMenu,
                  const eng::Handle<PanelManager>& shopPanelMgr,
                  const eng::Handle<eng::Animator>& page);

}  // namespace swish
