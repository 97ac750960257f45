/*
 * Turns the mission table into rows and carries out what a row's button asks. Each row holds its
 * mission and hands it through a listener to the panel, which starts the match, pays the reward or
 * asks about a skip. The answer to that question arrives later and without a mission, so the
 * panel's _task carries it from the request to the confirm callback. A mission is closed by
 * setting its got-bonus flag, which is also what the list filters on, so both closing paths finish
 * by rebuilding the rows.
 */
#include "shell/task_panel.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "rules/challenge_screens.h"
#include "rules/task.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

namespace {
void PlayButton() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
}
void Rename(const eng::Handle<eng::Button>& b, const std::string& name) {
    if (b) b->gameObject()->setName(name);
}
}  // namespace

// ---- a row ---------------------------------------------------------------------------------

void TaskItem::InitItem(std::shared_ptr<TaskProfile> t) {
    _task = std::move(t);
    if (!_task) return;
    const std::string id = std::to_string(_task->id);
    if (_desc) _desc->text = _task->Describe();
    if (_title) _title->text = "Mission " + id;
    // The bonus type doubles as the index into the sprites; a value outside them leaves the
    // picture the prefab came with.
    int k = static_cast<int>(_task->bonusType);
    if (_bonusImage && k >= 0 && k < static_cast<int>(_bonusSprites.size()))
        _bonusImage->sprite = _bonusSprites[static_cast<size_t>(k)];
    if (_bonusText) _bonusText->text = std::to_string(_task->bonusCount);
    const bool finished = _task->Finished();
    // Exactly one of the two panels is shown, so an accomplished mission offers collecting and no
    // longer offers start or skip.
    if (_panel1) _panel1->SetActive(!finished);
    if (_panel2) _panel2->SetActive(finished);
    gameObject()->setName("TaskItem_" + id);
    Rename(_goButton, "Btn_TaskGo_" + id);
    Rename(_skipButton, "Btn_TaskSkip_" + id);
    Rename(_getButton, "Btn_TaskGet_" + id);
}

void TaskItem::GoTask() {
    PlayButton();
    if (GoListener) GoListener(_task);
}

void TaskItem::Skip() {
    PlayButton();
    if (SkipListener) SkipListener(_task);
}

void TaskItem::GetReward() {
    PlayButton();
    if (GetListener) GetListener(_task);
}

// ---- the list ------------------------------------------------------------------------------

void TaskPanel::Awake() {
    FindShop("Panel_Gold", &_menuMgr, &_shopMenu, &_shopPanelMgr, &_goldPanel);
}

void TaskPanel::OnEnable() {
    RefreshList();
}

// Walks the ids 1..n in blocks, where n is the size of the table, so the block rule relies on ids
// that run from 1 without gaps. With 8 missions and blocks of 6, the first block is 1 to 6; if all
// of those are closed, the second starts at 7, its end is clamped from 13 to 9, and 7 and 8 are
// examined.
std::vector<int> TaskPanel::ListedIds(int itemMax) {
    std::vector<int> out;
    const int n = static_cast<int>(Task::all.size());
    if (n == 0) return out;
    // A block size of 0 would give empty blocks whose end stays at 1, and the loop below would not
    // finish.
    itemMax = std::max(itemMax, 1);
    for (int b = 1;; ++b) {
        const int first = std::clamp(itemMax * (b - 1) + 1, 1, n);
        const int end = std::clamp(first + itemMax, 1, n + 1);
        for (int id = first; id < end; ++id) {
            auto it = Task::all.find(id);
            // The test is on the collected bonus, not on Finished(), so an accomplished mission
            // stays listed until its reward is taken.
            if (it == Task::all.end() || !it->second || it->second->GetBonus()) continue;
            out.push_back(id);
        }
        // The first block with an open mission is the list; after the last block it stays empty.
        if (!out.empty() || end >= n + 1) break;
    }
    return out;
}

void TaskPanel::RefreshList() {
    for (auto& row : _itemList)
        if (row) {
            row->SetActive(false);  // gone from the list at once; destroyed at the end of the frame
            eng::GameObject::Destroy(row.get());
        }
    _itemList.clear();
    if (_scroll) _scroll->verticalNormalizedPosition = 1.f;
    eng::RectTransform* content = _scroll ? _scroll->content.get() : nullptr;
    // The old rows are already gone here, so a missing content or prefab leaves an empty list.
    if (!content || !_taskItemPrefab) return;
    const std::vector<int> ids = ListedIds(_itemMax);
    float y = 0.f;
    for (int id : ids) {
        eng::GameObject* go = eng::Instantiate(_taskItemPrefab, content->transform());
        if (!go) continue;
        go->transform()->setLocalScale(eng::Vec3(1.f));
        go->transform()->setLocalPosition(eng::Vec3(0.f));
        // Rows stack down from the top of the content.
        if (auto* rt = go->GetComponent<eng::RectTransform>()) {
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.f};
            rt->anchoredPosition = {0.f, y};
        }
        // y grows downwards as a negative number: at a height of 150 the rows sit at 0, -150,
        // -300, and six rows leave y at -900, which becomes a content height of 900. A row that
        // could not be created is skipped before this step and leaves no gap.
        y -= _rowHeight;
        _itemList.push_back(go);
        auto* item = go->GetComponent<TaskItem>();
        if (!item) continue;
        item->InitItem(Task::all[id]);
        // The listeners capture a handle and test it before each call, so a button pressed after
        // the panel is gone does nothing.
        eng::Handle<TaskPanel> self = this;
        item->GoListener = [self](std::shared_ptr<TaskProfile> t) {
            if (self) self->GoTask(std::move(t));
        };
        item->GetListener = [self](std::shared_ptr<TaskProfile> t) {
            if (self) self->GetReward(std::move(t));
        };
        item->SkipListener = [self](std::shared_ptr<TaskProfile> t) {
            if (self) self->SkipTask(std::move(t));
        };
    }
    content->sizeDelta.y = -y;
}

void TaskPanel::GoTask(std::shared_ptr<TaskProfile> task) {
    if (!task) return;
    eng::Log::Info("mission " + std::to_string(task->id) + ": " + task->Describe());
    _task = task;
    // Set before the scene change, because the match is played in another scene and this panel's
    // own _task is not shared with it.
    if (TaskManager::share) TaskManager::share->_currentTask = task;
    GlobalData* gd = GlobalData::share.get();
    if (!gd || !GameSceneManager::share) return;
    gd->_singleType = task->singleType;
    gd->_playModel = ControllerMode::Single;
    // The mode's number doubles as the venue number, held within the venues that exist: with 3
    // venues a mode valued 5 plays in venue 3, and one valued 0 in venue 1.
    gd->SetGameSceneID(std::clamp(static_cast<int>(task->singleType), 1, VenueCount()));
    GameSceneManager::share->Loading("S" + std::to_string(gd->GameSceneID()));
}

void TaskPanel::GetReward(std::shared_ptr<TaskProfile> task) {
    if (!task) return;
    _task = task;
    // Paid once, and only for an accomplished mission: a second tap finds it closed.
    if (task->GetBonus() || !task->Finished()) return;
    GlobalData* gd = GlobalData::share.get();
    {
        // The closing flag and the payment belong to one transaction, so they are stored together;
        // the inner scope ends it before the list is rebuilt.
        eng::PrefsTransaction tx;
        task->SetGetBonus(true);
        MoneyType paid = TaskProfile::PaidIn(task->bonusType);
        if (gd && paid != MoneyType::None) gd->AddUserMoney(paid, task->bonusCount);
    }
    RefreshList();
}

void TaskPanel::SkipTask(std::shared_ptr<TaskProfile> task) {
    if (!task) return;
    // The confirm callback receives only the dialog and reads the mission from here. Nothing is
    // paid or closed until it runs.
    _task = task;
    std::string text = "Are you sure to pay  <color=#c3ff55>";
    text += std::to_string(task->skipCost);
    text += "</color>  coins to skip this mission?";
    eng::Handle<TaskPanel> self = this;
    // The question covers the list at once; its "No" leaves the skip offered again.
    eng::Button::GivePressBack();
    ShowConfirmDialog(
        _confirmDialog, transform(), text,
        [self](eng::GameObject* d) {
            if (self) self->SkipDialogConfirmCallback(d);
        },
        [self](eng::GameObject* d) {
            if (self) self->SkipDialogCancelCallback(d);
        });
}

void TaskPanel::SkipDialogConfirmCallback(eng::GameObject* dialog) {
    if (!_task) return;
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    // A second confirm of a mission already closed costs nothing more.
    if (_task->GetBonus()) {
        if (dialog) dialog->SetActive(false);
        return;
    }
    // A balance equal to the cost is enough. With a cost of 500 and 499 coins the shop's coin page
    // opens instead, and neither the mission nor the dialog is touched.
    if (gd->GetUserMoney(MoneyType::Coin) < _task->skipCost) {
        if (!OpenShopPage(_menuMgr, _shopMenu, _shopPanelMgr, _goldPanel))
            eng::Log::Info(
                "not enough coins to skip the mission, and this scene has no shop to open");
        return;
    }
    {
        // The price goes out as a negative amount in the same transaction as the flag, so coins
        // are not taken without the mission closing.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Coin, -_task->skipCost);
        _task->SetGetBonus(true);
    }
    RefreshList();
    if (dialog) dialog->SetActive(false);
}

// Asking the question changed no balance and no flag, so a refusal has nothing to undo.
void TaskPanel::SkipDialogCancelCallback(eng::GameObject* /*dialog*/) {}

}  // namespace swish
