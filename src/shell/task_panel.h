#pragma once
// The mission list of the menu: the first block of six consecutive missions
// that still holds an open one, and in it only the open missions. A row starts
// its mission's match, collects the reward of an accomplished mission, or
// skips the mission for coins after a confirmation.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace swish {

class PanelManager;
struct TaskProfile;

/// One row of the mission list.
class TaskItem : public eng::Component {
public:
    using Listener = std::function<void(std::shared_ptr<TaskProfile>)>;

    eng::Handle<eng::Text> _title, _desc, _bonusText;
    eng::Handle<eng::Image> _bonusImage;
    /// Indexed by TaskBonusType: Coin 0, Cash 1, Xp 2.
    std::vector<eng::Sprite> _bonusSprites;
    /// Start and skip (the mission is not accomplished yet).
    eng::Handle<eng::GameObject> _panel1;
    /// Collect (the mission is accomplished).
    eng::Handle<eng::GameObject> _panel2;
    /// The row's buttons; named after the mission so that scripts can press them.
    eng::Handle<eng::Button> _goButton, _skipButton, _getButton;
    std::shared_ptr<TaskProfile> _task;
    Listener SkipListener, GetListener, GoListener;

    void InitItem(std::shared_ptr<TaskProfile> t);
    void GoTask();
    void Skip();
    void GetReward();
};

class TaskPanel : public eng::Component {
public:
    /// The question asked before a skip.
    eng::Prefab _confirmDialog;
    /// Not used.
    eng::Prefab _textDialog;
    eng::Prefab _taskItemPrefab;
    /// Rows go under its content, one under the other.
    eng::Handle<eng::ScrollRect> _scroll;
    std::vector<eng::Handle<eng::GameObject>> _itemList;
    /// Missions per block.
    int _itemMax = 6;
    /// Height of a row, in design units.
    float _rowHeight = 150.f;
    /// The mission last acted on.
    std::shared_ptr<TaskProfile> _task;
    eng::Handle<PanelManager> _menuMgr, _shopPanelMgr;
    eng::Handle<eng::Animator> _shopMenu, _goldPanel;

    void Awake() override;
    void OnEnable() override;

    /// Rebuilds the rows: the first block of `_itemMax` missions that holds an open one.
    void RefreshList();
    /// Plays the mission in its mode and venue.
    void GoTask(std::shared_ptr<TaskProfile> task);
    /// Pays an accomplished mission's reward once and closes it.
    void GetReward(std::shared_ptr<TaskProfile> task);
    /// Asks whether to pay the skip cost.
    void SkipTask(std::shared_ptr<TaskProfile> task);
    void SkipDialogConfirmCallback(eng::GameObject* dialog);
    void SkipDialogCancelCallback(eng::GameObject* dialog);

    /// The ids the block rule lists now (in order), for `missions` and `itemMax`.
    static std::vector<int> ListedIds(int itemMax);
};

}  // namespace swish
