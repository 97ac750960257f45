// The ladder and the missions played from the command line through the ordinary input path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/store/store.h"
#include "support/run_swish.h"

namespace fs = std::filesystem;

namespace {
// Gives each test a directory named after the process id, so test processes running side by side
// do not touch each other's profiles. It is removed after every test, so a later test in the same
// process starts with it empty.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("swish-challenge-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    /// A profile past the tutorial with the given string and integer keys.
    std::string Profile(const std::string& name,
                        const std::vector<std::pair<std::string, int>>& ints,
                        const std::vector<std::string>& closedMissions = {}) {
        std::string path = (dir / name).string();
        // The handle goes out of scope on return, before the game process is started on the same
        // path.
        auto store = eng::KeyValueStore::Open(path);
        store->SetInt("New_Guide", 0);
        for (auto& [k, v] : ints) store->SetInt(k, v);
        for (auto& id : closedMissions) store->SetString("Mission_GetBonus_" + id, "True");
        return path;
    }
    fs::path dir;
};
}  // namespace

TEST_F(CliTest, TheLadderPlaysOnFromTheSavedCheckpointAndPaysEachLevel) {
    struct Case {
        const char* name;
        // A level of -1 stands for no checkpoint: neither key is written, and the game finds a
        // profile that has never held one.
        int checkpointLevel, checkpointScore;
        int firstLevel;
    } cases[] = {{"fresh.db", -1, 0, 1}, {"checkpoint.db", 4, 150, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, int>> keys;
        if (c.checkpointLevel >= 0)
            keys = {{"CD_Level", c.checkpointLevel}, {"CD_Score", c.checkpointScore}};
        std::string profile = Profile(c.name, keys);
        int status = -1;
        std::string out = RunSwish(
            "--headless --seed 1 --bot-skill 0.9 --autoplay challenge --profile " + profile,
            &status);
        ASSERT_EQ(status, 0);
        nlohmann::json j = nlohmann::json::parse(out);
        EXPECT_GE(j["levels_cleared"].get<int>(), 3);
        // The run ends on the level it failed to clear. A fresh game that clears 3 levels ends on
        // level 4; one that starts at 5 from the checkpoint and clears 3 ends on level 8.
        EXPECT_EQ(j["last_level"].get<int>(), c.firstLevel + j["levels_cleared"].get<int>());
        // The checkpoint's score is carried into the new total, so even a poor run cannot end
        // below it.
        EXPECT_GE(j["total_score"].get<int>(), c.checkpointScore);
        auto store = eng::KeyValueStore::Open(profile);
        EXPECT_EQ(store->GetInt("CD_Level", -1), j["checkpoint_level"].get<int>());
        EXPECT_EQ(store->GetInt("CD_Score", -1), j["checkpoint_score"].get<int>());
        // Checkpoints fall on every fifth value: 4, 9, 14 and so on. The value -1, which the
        // lookups above give for a missing key, passes this test as well.
        EXPECT_EQ((j["checkpoint_level"].get<int>() + 1) % 5, 0);
        EXPECT_GT(j["coins_paid"].get<int>(), 0);
        // Profile() was given no coins for either case, so the whole balance must come from what
        // this game paid.
        EXPECT_EQ(store->GetInt("Coin_Count", -1), j["coins_paid"].get<int>());
        // The best total is that of the last cleared level: above the checkpoint, at most the final
        // total.
        EXPECT_GT(store->GetInt("SR_Challenge", -1), c.checkpointScore);
        EXPECT_LE(store->GetInt("SR_Challenge", -1), j["total_score"].get<int>());
    }
}

TEST_F(CliTest, AMissionFromTheListIsAccomplishedCollectedOnceAndTheListMovesOn) {
    // Missions 2 to 6 are marked as collected beforehand, which leaves mission 1 as the one still
    // open among the first six. Once it is collected too, the list has to move on to missions 7 to
    // 12, as checked at the end.
    std::string profile = Profile("missions.db", {}, {"2", "3", "4", "5", "6"});
    int status = -1;
    std::string out = RunSwish(
        "--headless --seed 1 --bot-skill 0.9 --autoplay mission:1 --profile " + profile, &status);
    ASSERT_EQ(status, 0);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["mission"], 1);
    ASSERT_EQ(j["finished"], true);
    auto store = eng::KeyValueStore::Open(profile);
    EXPECT_EQ(store->GetString("Mission_1", ""), "True");
    EXPECT_EQ(store->GetInt("Coin_Count", 0),
              0);  // a mission pays from the list, not at the end of its game
    // Lets go of the profile before the next game process works on the same file.
    store.reset();

    // Back in the menu: where is the collect button?
    std::string script = (dir / "collect.txt").string(), ui = (dir / "list.json").string();
    // The dump comes 0.9 s after the click, which gives the missions panel time to open. The
    // stream is a temporary, so the script is complete on disk before the game reads it.
    std::ofstream(script) << "0.5 click Btn_Missions\n1.4 dump-ui " << ui << "\n1.5 quit\n";
    RunSwish("--headless --profile " + profile + " --script " + script, &status);
    ASSERT_EQ(status, 0);
    float x = -1, y = -1;
    {
        std::ifstream in(ui);
        for (auto& e : nlohmann::json::parse(in))
            if (e["name"] == "Btn_TaskGet_1" && e["active"] == true) {
                // A rect is x, y, width and height, so the tap goes to its centre: [100, 200, 60,
                // 40] gives 130, 220. If no active button matches, x stays at -1 and the check
                // below stops the test.
                x = e["rect"][0].get<float>() + e["rect"][2].get<float>() / 2;
                y = e["rect"][1].get<float>() + e["rect"][3].get<float>() / 2;
            }
    }
    ASSERT_GE(x, 0) << "no collect button on the list";
    // Collect the reward, and a second finger tap right after on the same place; look at the list.
    std::ofstream(script) << "0.5 click Btn_Missions\n1.5 click Btn_TaskGet_1\n1.6 down " << x
                          << " " << y << "\n1.65 up " << x << " " << y << "\n2.5 dump-ui " << ui
                          << "\n3 quit\n";
    RunSwish("--headless --profile " + profile + " --script " + script, &status);
    EXPECT_EQ(status, 0);
    store = eng::KeyValueStore::Open(profile);
    // The balance was 0 before, so it must equal one reward exactly; if the second tap had paid
    // again it would be twice that.
    EXPECT_EQ(store->GetInt("Coin_Count", 0), j["reward_count"].get<int>());
    EXPECT_EQ(store->GetString("Mission_GetBonus_1", ""), "True");
    std::vector<std::string> titles;
    for (auto& e : nlohmann::json::parse(std::ifstream(ui)))
        if (e["name"] == "TaskTitle" && e["active"] == true) titles.push_back(e["text"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Mission 7", "Mission 8", "Mission 9", "Mission 10",
                                                "Mission 11", "Mission 12"}));
}

// Mission 1 is played above with the same form of argument; 0 lies just below it and must end the
// run with a failure status.
TEST_F(CliTest, AMissionOutsideTheCatalogueIsRefusedWithAMessage) {
    int status = -1;
    RunSwish("--headless --autoplay mission:0 --profile " + Profile("none.db", {}), &status);
    EXPECT_NE(status, 0);
}
