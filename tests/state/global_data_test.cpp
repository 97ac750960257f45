/*
 * Drives the shared game state on a fresh engine with an in-memory profile, and checks both what
 * its getters return and what they leave in PlayerPrefs. The fixture creates the object, runs the
 * one frame that starts it, then collects outgoing native requests for the tests to inspect.
 * Several checks compare a getter with the raw stored key, so a renamed key or a changed default
 * shows up here. The last test needs no engine and covers the free helpers that turn booleans and
 * money into text.
 */
#include "state/global_data.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "scenes/start_scene.h"
#include "services/game_sdk_manager.h"
#include "support/engine_fixture.h"
#include "versus/cs_match_core.h"

using namespace swish;
using eng::PlayerPrefs;

namespace {
class GlobalDataTest : public EngineTest {
protected:
    // The base comes first because it resets the engine and swaps in the empty store that the new
    // state reads. The log hook is set after the start frame, so requests made while starting
    // would not count in the tests.
    void SetUp() override {
        EngineTest::SetUp();
        gd = CreateSharedState();
        Frames(1);  // start
        eng::NativeOutbox::log = [this](const std::string& l) { requests.push_back(l); };
    }
    // The hook captures this fixture, so it is cleared before the engine is torn down and the
    // fixture destroyed.
    void TearDown() override {
        eng::NativeOutbox::log = nullptr;
        EngineTest::TearDown();
    }
    GlobalData* gd = nullptr;
    std::vector<std::string> requests;
};
}  // namespace

TEST_F(GlobalDataTest, FreshProfileDefaultsAndWhatTheFirstReadsLeaveBehind) {
    EXPECT_EQ(GlobalData::share.get(), gd);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), 0);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), 0);
    for (auto t : {SingleType::CHALLENGE, SingleType::ARCADE, SingleType::TIME_ATTACK,
                   SingleType::NOT_MISS, SingleType::FREE_THROW, SingleType::THREE_POINT})
        EXPECT_EQ(gd->GetSingleRecord(t), 0);
    // This has to come before the getters, because reading a switch that was never stored writes
    // its default of 1.
    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
    EXPECT_TRUE(gd->IsBMGOn());
    EXPECT_TRUE(gd->IsAudioOn());
    EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Audio", -1), 1);
    // Progress is likewise stored by its first read. The -1 fallback below tells a stored 0 from a
    // key that is still missing.
    EXPECT_FALSE(PlayerPrefs::HasKey("CD_Level"));
    ChallengeProgress& p = gd->GetChallengeProgress();
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CD_Level", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CD_Score", -1), 0);
    EXPECT_EQ(gd->UsingBall(), 1);
    ASSERT_NE(gd->Player(), nullptr);
    EXPECT_EQ(gd->Player()->name, "You");  // no name stored: the player is "You"
    EXPECT_EQ(gd->Player()->id, "1111");
    EXPECT_EQ(gd->Player()->force, 100);
    EXPECT_EQ(gd->_playModel, ControllerMode::None);
    EXPECT_EQ(gd->_singleType, SingleType::NONE);
}

TEST_F(GlobalDataTest, PlayerIsNoneBeforeStartAndFollowsTheStoredName) {
    // No frame runs after this component is added, so it has not started and has no player yet.
    auto* go = eng::GameObject::Create("other");
    auto* fresh = go->AddComponent<GlobalData>();
    EXPECT_EQ(fresh->Player(), nullptr);
    PlayerPrefs::SetString("User_Name", "Ada");
    // No frame or reload lies between storing the name and this call, so Player() itself picks up
    // the stored name.
    EXPECT_EQ(gd->Player()->name, "Ada");
}

TEST_F(GlobalDataTest, MoneyHasNoLowerBoundAndOtherTypesAreIgnored) {
    gd->AddUserMoney(MoneyType::Coin, 30);
    gd->AddUserMoney(MoneyType::Coin, -50);
    // 30 - 50 leaves -20: the debt is stored, not clamped to 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin_Count"), -20);
    gd->AddUserMoney(MoneyType::None, 99);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::None), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Cash_Count"));
    // A huge grant saturates instead of wrapping into a negative balance.
    gd->AddUserMoney(MoneyType::Cash, 2147483000);
    // The first grant leaves room for only 647 more below the largest int, so this one must stop
    // at 2147483647.
    gd->AddUserMoney(MoneyType::Cash, 2147483000);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), 2147483647);
}

TEST_F(GlobalDataTest, StoredSwitchesStayAsTheyAre) {
    gd->SaveBMGPrefs(0);
    EXPECT_FALSE(gd->IsBMGOn());
    EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
    gd->SaveAudioPrefs(7);  // anything but 1 is off
    EXPECT_FALSE(gd->IsAudioOn());
}

TEST_F(GlobalDataTest, ChallengeProgressIsOneObjectThatPersistsChanges) {
    ChallengeProgress& a = gd->GetChallengeProgress();
    a.level = 4;
    a.score = 310;
    gd->SaveChallengeProgress(a);
    ChallengeProgress& b = gd->GetChallengeProgress();
    // Both calls return the same object, so a reference kept by a caller sees later changes.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(PlayerPrefs::GetInt("CD_Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CD_Score"), 310);
    // Changes the store behind the object's back: the getter must reload from PlayerPrefs, not
    // answer with the 4 it held.
    PlayerPrefs::SetInt("CD_Level", 9);
    EXPECT_EQ(gd->GetChallengeProgress().level, 9);
}

TEST_F(GlobalDataTest, RecordsUseTheirKeysAndAlwaysReachTheLeaderboard) {
    struct Case {
        SingleType type;
        const char* key;
    } cases[] = {
        {SingleType::CHALLENGE, "SR_Challenge"},  {SingleType::ARCADE, "SR_Arcade"},
        {SingleType::TIME_ATTACK, "SR_Attack"},   {SingleType::NOT_MISS, "SR_NotMiss"},
        {SingleType::FREE_THROW, "SR_FreeThrow"}, {SingleType::THREE_POINT, "SR_ThreePoint"}};
    // The six types get 10 to 15, a different value each, so two types sharing a key or a mixed-up
    // key would fail.
    int v = 10;
    for (auto& c : cases) {
        gd->SingleRecordFlush(c.type, v);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), v) << c.key;
        EXPECT_EQ(gd->GetSingleRecord(c.type), v);
        ++v;
    }
    // NONE has no record key and reads back 0, yet its score is still sent: six typed flushes and
    // this one make the 7 requests below.
    gd->SingleRecordFlush(SingleType::NONE, 120);
    EXPECT_EQ(gd->GetSingleRecord(SingleType::NONE), 0);
    ASSERT_EQ(requests.size(), 7u);
    // The score comes first, then the type's number: 0 for CHALLENGE, -1 for NONE.
    EXPECT_EQ(requests.front(), R"({"method":"googleUploadLB","args":[10,0]})");
    EXPECT_EQ(requests.back(), R"({"method":"googleUploadLB","args":[120,-1]})");
}

TEST_F(GlobalDataTest, VenueTablesAndPrizes) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(gd->GetClassicEntryFee(i), 36);
        EXPECT_GE(gd->GetTouramentEntryFee(i), 36);
        EXPECT_EQ(gd->GetClassicPrize(i), 2 * gd->GetClassicEntryFee(i));
        EXPECT_EQ(gd->GetTouramentPrize(i), 4 * gd->GetTouramentEntryFee(i));
        EXPECT_GT(gd->GetClassicGameTime(i), 0);
        EXPECT_GT(gd->GetTouramentGameTime(i), 0);
    }
    // Scene numbers start at 1 and table rows at 0, so scene 3 uses row 2.
    gd->SetGameSceneID(3);
    EXPECT_EQ(gd->GetCurrentClassicGameTime(), gd->GetClassicGameTime(2));
    EXPECT_EQ(gd->GetCurrentTouramentGameTime(), gd->GetTouramentGameTime(2));
    // Outside the tables: an answer of 0, not a read past the end.
    gd->SetGameSceneID(0);
    // Scene 0 would be row -1, just before the table, and row 5 below is just past the five venues
    // checked above.
    EXPECT_EQ(gd->GetCurrentClassicGameTime(), 0);
    EXPECT_EQ(gd->GetClassicEntryFee(5), 0);
}

TEST_F(GlobalDataTest, StateSurvivesSceneLoadsAndTheBracketComesAndGoes) {
    eng::SceneManager::Register("Somewhere", [] {});
    gd->_playModel = ControllerMode::Single;
    gd->_singleType = SingleType::ARCADE;
    gd->SetGameSceneID(2);
    gd->AddCSMatchCore();
    eng::SceneManager::LoadScene("Somewhere");
    Frames(2);
    // Goes through share instead of gd, since gd is a raw pointer that would dangle if the load
    // had destroyed the object.
    ASSERT_TRUE(GlobalData::share);
    EXPECT_EQ(GlobalData::share->_singleType, SingleType::ARCADE);
    EXPECT_EQ(GlobalData::share->GameSceneID(), 2);
    EXPECT_TRUE(CSMatchCore::share);
    gd->RemoveCSMatchCore();
    Frames(1);
    EXPECT_FALSE(CSMatchCore::share);
}

TEST(Booleans, TextFormAndCaseInsensitiveRead) {
    EXPECT_STREQ(BoolText(true), "True");
    EXPECT_STREQ(BoolText(false), "False");
    for (const char* t : {"true", "True", "TRUE", "tRuE"}) EXPECT_TRUE(ParseBool(t)) << t;
    // Only the word itself counts: a 1 is not true, and the trailing space in the last text is not
    // trimmed.
    for (const char* f : {"false", "", "1", "yes", "true "}) EXPECT_FALSE(ParseBool(f)) << f;
    EXPECT_EQ(FormatMoney(0), "0");
    EXPECT_EQ(FormatMoney(1234567), "1,234,567");
    EXPECT_EQ(FormatMoney(-1500), "-1,500");
}
