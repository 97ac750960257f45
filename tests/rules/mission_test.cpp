// Missions: their text, the catalogue built from Task objects, and the three
// mission screens of a game scene.
#include <set>

#include "rules/challenge_screens.h"
#include "rules/task.h"
#include "single_fixture.h"

using namespace swish;

TEST(Missions, DescribeReadsTargetThenModeWithTheTargetInGreen) {
    // The rows also cover the edges: mode NONE drops the ending, target None leaves the ending
    // alone with its leading space, and a number outside the enum gives an empty text.
    struct Case {
        SingleType mode;
        TaskTargetType target;
        int value;
        const char* text;
    } cases[] = {
        {SingleType::ARCADE, TaskTargetType::ScoreAtLeast, 100,
         "SCORE AT LEAST <color=#c3ff55>100</color> POINTS IN ARCADE MODE"},
        {SingleType::CHALLENGE, TaskTargetType::Bonus_6P, 2,
         "COLLECT +6P BONUS <color=#c3ff55>2</color> TIMES IN CHALLENGE MODE"},
        {SingleType::THREE_POINT, TaskTargetType::FailedShots, 8,
         "FAILED SHOOT NOT MORE THAN <color=#c3ff55>8</color> TIMES IN THREE POINT MODE"},
        {SingleType::TIME_ATTACK, TaskTargetType::MaxCombos, 5,
         "GOALS MORE THAN <color=#c3ff55>5</color> COMBOS IN TIME ATTACK MODE"},
        {SingleType::NONE, TaskTargetType::HoopGoals, 3,
         "HIT HOOP & GOALS <color=#c3ff55>3</color> TIMES"},
        {SingleType::FREE_THROW, TaskTargetType::None, 3, " IN FREE THROW MODE"},
        {SingleType::NONE, static_cast<TaskTargetType>(40), 3, ""},
    };
    for (const Case& c : cases) {
        TaskProfile p;
        p.singleType = c.mode;
        p.targetType = c.target;
        p.target = c.value;
        EXPECT_EQ(p.Describe(), c.text);
    }
}

TEST(Missions, TheShippedCatalogueCoversEveryModeAndPaysInCoinsOrCash) {
    std::string error;
    std::vector<TaskProfile> all = LoadMissionCatalogue(&error);
    // The loader reports problems through this string, so an empty one means the catalogue was
    // read without complaint.
    EXPECT_EQ(error, "");
    EXPECT_GE(all.size(), 18u);
    std::set<SingleType> modes;
    std::set<TaskTargetType> targets;
    for (const TaskProfile& t : all) {
        // Sets drop duplicates, so the sizes checked at the end count distinct modes and targets
        // rather than missions.
        modes.insert(t.singleType);
        targets.insert(t.targetType);
        EXPECT_NE(t.Describe(), "");
        EXPECT_TRUE(t.bonusType == TaskBonusType::Coin || t.bonusType == TaskBonusType::Cash);
        EXPECT_GT(t.bonusCount, 0);
        EXPECT_GT(t.skipCost, 0);
    }
    EXPECT_EQ(modes.size(), 6u);
    EXPECT_GE(targets.size(), 10u);
}

namespace {
// Adds nothing to the shared fixture; it just gives these tests a suite name of their own.
class MissionTest : public swish_test::SingleGameTest {};
}  // namespace

TEST_F(MissionTest, IdsFollowTheTaskObjectsAndAnIdAlreadyKnownKeepsItsFirstMission) {
    // The catalogue is static and shared between tests, so it is emptied here and again at the
    // end.
    Task::all.clear();
    // The two lists overlap in ids 1 to 3. Their targets start at 10 and 20, so a target tells
    // which list a mission came from.
    std::vector<TaskProfile> first(3), second(4);
    for (int i = 0; i < 3; ++i) first[static_cast<size_t>(i)].target = 10 + i;
    for (int i = 0; i < 4; ++i) second[static_cast<size_t>(i)].target = 20 + i;
    BuildMissionCatalogue(canvas, first);
    // The Task objects enter themselves in the catalogue during this frame, so the first list is
    // known before the second is built.
    Frames(1);
    BuildMissionCatalogue(canvas, second);
    Frames(1);
    ASSERT_EQ(Task::all.size(), 4u);
    // Ids 1 to 3 keep the first list's 10, 11 and 12. Only id 4 is new, so it takes the second
    // list's fourth target, 23.
    const int expected[] = {10, 11, 12, 23};
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(Task::all[id]->id, id);
        EXPECT_EQ(Task::all[id]->target, expected[id - 1]) << "mission " << id;
    }
    EXPECT_EQ(eng::GameObject::Find("Task_1"), nullptr);  // the carriers are gone
    Task::all[2]->SetGetBonus(true);
    // The claimed flag is stored as text under a key that ends in the mission's id, so mission 3
    // stays unclaimed.
    EXPECT_EQ(eng::PlayerPrefs::GetString("Mission_GetBonus_2"), "True");
    EXPECT_FALSE(Task::all[3]->GetBonus());
    Task::all.clear();
}

TEST_F(MissionTest, ACashRewardShowsTheOtherPictureOnAllThreeScreens) {
    auto task = std::make_shared<TaskProfile>();
    task->id = 3;
    task->singleType = SingleType::ARCADE;
    task->targetType = TaskTargetType::GoalsAtLeast;
    task->target = 4;
    task->bonusCount = 5;
    task->skipCost = 70;
    tasks->_currentTask = task;
    const eng::Sprite coin{"icon_coin", 60, 60}, cash{"icon_cash", 90, 70};
    auto image = [&](const char* name) {
        eng::GameObject* go = eng::GameObject::Create(name, canvas);
        go->AddComponent<eng::RectTransform>();
        return go->AddComponent<eng::Image>();
    };
    auto* display = panels.missionDisplay->gameObject()->AddComponent<MissionDisplay>();
    auto* succeed = panels.missionSucceed->gameObject()->AddComponent<MissionSucceed>();
    auto* failed = panels.missionFailed->gameObject()->AddComponent<MissionFailed>();
    display->_rewardImage = image("DisplayImage");
    succeed->_rewardImage = image("SucceedImage");
    failed->_rewardImage = image("FailedImage");
    // Index 0 is the coin picture and index 1 the cash picture, on all three screens.
    display->_rewardSprite = succeed->_rewardSprite = failed->_rewardSprite = {coin, cash};
    display->_descText = Label("DisplayDesc");
    failed->_skipCostText = Label("FailedSkip");
    succeed->_rewardText = Label("SucceedReward");
    eng::Image* images[] = {display->_rewardImage.get(), succeed->_rewardImage.get(),
                            failed->_rewardImage.get()};
    // Cash, Coin, Xp makes the picture change on each pass, so one left over from the pass before
    // would be noticed. Xp shares the cash picture.
    for (TaskBonusType b : {TaskBonusType::Cash, TaskBonusType::Coin, TaskBonusType::Xp}) {
        task->bonusType = b;
        for (eng::Animator* p :
             {panels.missionDisplay, panels.missionSucceed, panels.missionFailed}) {
            // Becoming active is what makes a screen read the current mission, so each pass
            // switches it on afresh.
            p->gameObject()->SetActive(true);
            p->gameObject()->SetActive(false);
        }
        for (eng::Image* i : images)
            EXPECT_EQ(i->sprite.name, b == TaskBonusType::Coin ? "icon_coin" : "icon_cash")
                << static_cast<int>(b);
    }
    // The last pass was Xp, which leaves the cash picture; its width is 90, the coin's 60.
    EXPECT_EQ(succeed->_rewardImage->sprite.width,
              90.f);  // the success picture takes its native size
    EXPECT_EQ(display->_descText->text, task->Describe());
    EXPECT_EQ(failed->_skipCostText->text, "70");
    EXPECT_EQ(succeed->_rewardText->text, "+5");
}

TEST_F(MissionTest, SkippingAFailedMissionWithExactlyItsCostPaysItsRewardOnce) {
    struct Case {
        TaskBonusType bonus;
        int coins;
        int coinsAfter, cashAfter;
        bool closed;
    } cases[] = {
        {TaskBonusType::Coin, 80, 150, 0, true},  // 80 - 80 + 150
        {TaskBonusType::Cash, 80, 0, 150, true},  // 0 coins left, the reward in cash
        {TaskBonusType::Xp, 80, 0, 0, true},      // nothing paid for experience
        {TaskBonusType::Coin, 79, 79, 0, false},  // one coin short: nothing happens
    };
    int id = 0;
    for (const Case& c : cases) {
        auto task = std::make_shared<TaskProfile>();
        // A fresh id for each row, because the claimed flag is kept per id and would otherwise
        // carry over from the row before.
        task->id = ++id;
        task->bonusType = c.bonus;
        task->bonusCount = 150;
        task->skipCost = 80;
        tasks->_currentTask = task;
        // Writes the balance straight into the profile, so each row starts from its own amount
        // whatever the last one paid.
        eng::PlayerPrefs::SetInt("Coin_Count", c.coins);
        eng::PlayerPrefs::SetInt("Cash_Count", 0);
        // A bare object without widgets is enough, since Skip works on the current mission and the
        // profile.
        MissionFailed screen;
        screen.Skip();
        // In the first row 150 coins are left, enough to pay again. Without the claimed flag the
        // second tap would end at 150 - 80 + 150 = 220.
        screen.Skip();  // a second tap
        EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), c.coinsAfter) << id;
        EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), c.cashAfter) << id;
        EXPECT_EQ(task->GetBonus(), c.closed) << id;
    }
    eng::AppControl::Reset();  // going to the menu ends a run that has no menu scene
}
