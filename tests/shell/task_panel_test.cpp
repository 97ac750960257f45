// The mission list in the composed menu scene: the block rule, collect, skip and start.
#include "shell/task_panel.h"

#include "platform/ui/widgets.h"
#include "rules/task.h"
#include "scenes/registry.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

// Ten missions: odd ids pay coins, even ones cash, mission 10 experience.
void TenMissions() {
    // Empties the shared catalogue first, so no shipped mission stays beside the ten. Calling this
    // again also replaces the profile objects, so an edit to a profile's fields does not outlive
    // the call.
    Task::all.clear();
    for (int id = 1; id <= 10; ++id) {
        auto t = std::make_shared<TaskProfile>();
        t->id = id;
        t->singleType = static_cast<SingleType>(id % 6);
        t->targetType = TaskTargetType::GoalsAtLeast;
        t->target = id;
        t->bonusType = id == 10 ? TaskBonusType::Xp
                       : id % 2 ? TaskBonusType::Coin
                                : TaskBonusType::Cash;
        // The amount names the mission that paid it: mission 5 adds 105 coins and mission 6 adds
        // 106 cash, so a wrong or doubled payment shows in the balance.
        t->bonusCount = 100 + id;
        t->skipCost = 50;
        Task::all[id] = t;
    }
}

// Marks missions as collected without paying them. The ids must be among the ten, because the
// looked-up profile is used without a check.
void Close(std::initializer_list<int> ids) {
    for (int id : ids) Task::all[id]->SetGetBonus(true);
}

class MissionListTest : public EngineTest {
protected:
    // Order matters here: the entry flag is set before StartScene loads, and the ten missions
    // replace the catalogue only after the frames in which the start has built it.
    void SetUp() override {
        EngineTest::SetUp();
        StartSceneCore::entryChosen = true;
        RegisterGame();
        eng::SceneManager::LoadScene("StartScene");
        Frames(3);  // the run-long state has started (and built the shipped catalogue)
        TenMissions();
    }
    // The entry flag and the catalogue are static and would carry over into the next test, so both
    // are put back here.
    void TearDown() override {
        StartSceneCore::entryChosen = false;
        Task::all.clear();
        EngineTest::TearDown();
    }
    /// The menu scene opened on the mission list.
    TaskPanel* OpenList() {
        GameSceneManager::share->GotoMainMenuScene(MenuType::Missions);
        // Waits at most 30 frames for the scene change. Running out is not a failure in itself; it
        // shows up in the checks on the list below, and callers still have to test the pointer for
        // null.
        for (int i = 0; i < 30 && eng::SceneManager::GetActiveScene()->name() != "MenuScene"; ++i)
            Frames(1);
        Frames(3);
        auto* list = eng::GameObject::FindObjectOfType<TaskPanel>();
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(list && list->gameObject()->activeInHierarchy());
        return list;
    }
    // Reads the ids from the rows the panel really built, in their order, rather than asking
    // ListedIds, so the panel is checked separately from the rule.
    std::vector<int> Rows(TaskPanel* list) {
        std::vector<int> ids;
        for (auto& row : list->_itemList)
            if (row)
                if (auto* item = row->GetComponent<TaskItem>()) ids.push_back(item->_task->id);
        return ids;
    }
    /// The menu's shop, found by the list by name under the canvas.
    void ExpectShop(TaskPanel* list) {
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the lines
        // below from following a null pointer.
        ASSERT_TRUE(list->_shopMenu && list->_goldPanel && list->_shopPanelMgr);
        EXPECT_EQ(list->_shopMenu->gameObject()->name(), "Shop");
        EXPECT_EQ(list->_goldPanel->gameObject()->name(), "Panel_Gold");
        EXPECT_FALSE(list->_shopMenu->gameObject()->activeSelf());
    }
    // False means either that no such button was found or that the button refused the press.
    bool Press(const std::string& name) {
        eng::Button* b = eng::FindButton(name);
        return b && b->Press();
    }
};

}  // namespace

// With blocks of six, ids 1 to 6 come first and 7 to 10 second. The first block with an open
// mission is shown without its closed ones and is not topped up from the next: closing 2, 4, 6 and
// 8 leaves 1, 3, 5.
TEST_F(MissionListTest, TheListShowsTheFirstBlockThatHoldsAnOpenMission) {
    struct Case {
        std::vector<int> closed;
        std::vector<int> listed;
    } cases[] = {
        {{}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5}, {6}},
        {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10}},
        {{1, 2, 3, 4, 5, 6, 8}, {7, 9, 10}},
        {{2, 4, 6, 8}, {1, 3, 5}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
    };
    for (const Case& c : cases) {
        TenMissions();
        // The collected flags live in the preferences, not just in the profiles, so fresh profiles
        // alone would still count as closed. Without a new store, the case that closes 1 to 6
        // would spoil the later one that expects 1, 3, 5.
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        for (int id : c.closed) Close({id});
        EXPECT_EQ(TaskPanel::ListedIds(6), c.listed) << c.closed.size() << " closed";
    }
    // The panel builds its rows by the same rule.
    TaskPanel* list = OpenList();
    ASSERT_NE(list, nullptr);
    // The last case closed all ten and its store is still in use, so the panel opens with no rows.
    EXPECT_TRUE(Rows(list).empty());
    // Reopens mission 9 through the stored value alone, which shows that the refresh reads the
    // store again. The first block is still closed, so 9 is the only row.
    eng::PlayerPrefs::SetString("Mission_GetBonus_9", "False");
    list->RefreshList();
    EXPECT_EQ(Rows(list), std::vector<int>{9});
    EXPECT_NE(eng::FindButton("Btn_TaskGo_9"), nullptr);
}

TEST_F(MissionListTest, CollectingPaysOnceAndMovesTheListOnWhenTheBlockCloses) {
    Close({1, 2, 3, 4});
    Task::all[5]->SetFinished(true);
    Task::all[6]->SetFinished(true);
    TaskPanel* list = OpenList();
    ASSERT_EQ(Rows(list), (std::vector<int>{5, 6}));
    EXPECT_EQ(eng::FindButton("Btn_TaskGo_5"),
              nullptr);  // an accomplished mission offers only its reward
    ASSERT_TRUE(Press("Btn_TaskGet_5"));
    // Calls the handler directly, past the button. A second payment would make the balance 210
    // instead of 105.
    list->GetReward(Task::all[5]);  // a second tap on the same mission
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Coin), 105);
    EXPECT_TRUE(Task::all[5]->GetBonus());
    ASSERT_TRUE(Press("Btn_TaskGet_6"));
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 106);
    Frames(1);
    EXPECT_EQ(Rows(list), (std::vector<int>{7, 8, 9, 10}));

    // Experience pays no money but closes the mission; an open mission pays nothing.
    Task::all[10]->SetFinished(true);
    // The rows were built while mission 10 was unfinished; the refresh lets its row offer the
    // reward.
    list->RefreshList();
    ASSERT_TRUE(Press("Btn_TaskGet_10"));
    // Mission 7 is not finished, so the call must neither add its 107 coins nor take it off the
    // list.
    list->GetReward(Task::all[7]);
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Coin), 105);
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash), 106);
    EXPECT_EQ(Rows(list), (std::vector<int>{7, 8, 9}));
}

TEST_F(MissionListTest, SkippingAsksFirstAndWithTooFewCoinsOpensTheShopsCoinPage) {
    TaskPanel* list = OpenList();
    ASSERT_NE(list, nullptr);
    ExpectShop(list);
    // One coin short of the skip cost of 50.
    GlobalData::share->AddUserMoney(MoneyType::Coin, 49);
    ASSERT_TRUE(Press("Btn_TaskSkip_2"));
    Frames(1);
    auto* dialog = eng::GameObject::FindObjectOfType<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->_content->text,
              "Are you sure to pay  <color=#c3ff55>50</color>  coins to skip this mission?");
    // "No" leaves the skip on offer.
    ASSERT_TRUE(Press("Btn_DialogCancel"));
    Frames(1);
    ASSERT_TRUE(Press("Btn_TaskSkip_2"));
    Frames(1);
    dialog = eng::GameObject::FindObjectOfType<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Press("Btn_DialogConfirm"));
    Frames(1);
    EXPECT_TRUE(list->_shopMenu->gameObject()->activeSelf());  // the shop opened on its coin page
    EXPECT_TRUE(list->_goldPanel->gameObject()->activeSelf());
    // The dialog stays open behind the shop, so the player can confirm again after buying coins
    // without asking for the skip anew.
    EXPECT_TRUE(dialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Coin), 49);
    EXPECT_FALSE(Task::all[2]->GetBonus());

    // Brings the balance to exactly 50, which must be enough.
    GlobalData::share->AddUserMoney(MoneyType::Coin, 1);
    ASSERT_TRUE(Press("Btn_DialogConfirm"));
    // Must change nothing: the coins stay at 0 rather than going below, and the skip is not
    // charged twice.
    list->SkipDialogConfirmCallback(nullptr);  // a late second confirm
    Frames(1);
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Coin), 0);
    EXPECT_EQ(GlobalData::share->GetUserMoney(MoneyType::Cash),
              0);  // a skip does not pay the reward
    EXPECT_TRUE(Task::all[2]->GetBonus());
    EXPECT_EQ(eng::GameObject::FindObjectOfType<ConfirmDialog>(), nullptr);
    EXPECT_EQ(Rows(list), (std::vector<int>{1, 3, 4, 5, 6}));
}

TEST_F(MissionListTest, StartingAMissionPlaysItsModeInItsVenueAndRecordsIt) {
    struct Case {
        SingleType mode;
        int venue;
    } cases[] = {{SingleType::CHALLENGE, 1},   {SingleType::ARCADE, 1},
                 {SingleType::TIME_ATTACK, 2}, {SingleType::NOT_MISS, 3},
                 {SingleType::FREE_THROW, 4},  {SingleType::THREE_POINT, 5}};
    for (const Case& c : cases) {
        // The previous round ended in LoadingScene, so the menu has to be opened afresh.
        TaskPanel* list = OpenList();
        ASSERT_NE(list, nullptr);
        // Set after the rows were built, so the start has to take the mode from the profile at the
        // moment of the press.
        Task::all[1]->singleType = c.mode;
        ASSERT_TRUE(Press("Btn_TaskGo_1"));
        EXPECT_EQ(TaskManager::share->_currentTask, Task::all[1]);
        EXPECT_EQ(GlobalData::share->_playModel, ControllerMode::Single);
        EXPECT_EQ(GlobalData::share->_singleType, c.mode);
        EXPECT_EQ(GlobalData::share->GameSceneID(), c.venue);
        // Checked before any frame runs: the press itself fixes the destination, and the next
        // frame shows LoadingScene on the way there.
        EXPECT_EQ(GameSceneManager::share->NextScene, "S" + std::to_string(c.venue));
        Frames(1);
        EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "LoadingScene");
    }
    // A free game from the single-player page plays no mission.
    SinglePlayerPage::ChooseMode(static_cast<int>(SingleType::ARCADE));
    // The last round left mission 1 as the current task, so null here proves that choosing a free
    // game clears it.
    EXPECT_EQ(TaskManager::share->_currentTask, nullptr);
}
