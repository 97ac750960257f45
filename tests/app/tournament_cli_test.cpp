// --autoplay tournament:N end to end: the bot plays whole tournaments from the
// menu, and what it reports agrees with the rules and with the profile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/store/store.h"
#include "scenes/start_scene.h"
#include "support/run_swish.h"

namespace fs = std::filesystem;

namespace {
// Creates a profile with a known balance before the game starts and returns its path. The store
// handle is local, so it is let go before the caller launches the game on the same file. Names
// must differ within a test, as all its profiles share one directory.
std::string Profile(const fs::path& dir, const std::string& name, int coins) {
    std::string path = (dir / (name + ".db")).string();
    auto store = eng::KeyValueStore::Open(path);
    store->SetInt("New_Guide", 0);
    store->SetInt("Coin_Count", coins);
    return path;
}

// Gives each test an empty directory. TearDown also runs after a failed ASSERT, so the tests need
// no cleanup of their own.
class TournamentCli : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("swish-tournament-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};
}  // namespace

TEST_F(TournamentCli, FeeTakenOncePrizeByStageAndEveryMatchBestOfThree) {
    // The fee table counts from 0 while the command line counts venues from 1.
    const int fee = swish::LoadVenueTables().touramentEntryFee[0];  // venue 1
    // In playing order: a stage's index plus one is the number of matches played on reaching it,
    // so SEMIFINAL (index 1) means two entries in sets.
    const std::vector<std::string> stages = {"QUARTERFINAL", "SEMIFINAL", "FINAL"};
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string profile = Profile(dir, "t" + std::to_string(seed), 1000);
        int status = -1;
        std::string out =
            RunSwish("--headless --seed " + std::to_string(seed) +
                         " --autoplay tournament:1 --bot-skill 0.7 --profile " + profile,
                     &status);
        ASSERT_EQ(status, 0) << out;
        nlohmann::json r = nlohmann::json::parse(out);
        EXPECT_EQ(r["venue"], 1);
        EXPECT_EQ(r["fee"], fee);
        EXPECT_EQ(r["coins_before"], 1000);
        auto sets = r["sets"].get<std::vector<std::string>>();
        auto stage = std::find(stages.begin(), stages.end(), r["stage_reached"].get<std::string>());
        // Guards the dereference of stage further down, where the prize is worked out.
        ASSERT_NE(stage, stages.end());
        // One match per stage played; every one ends 2:0 or 2:1 either way, all but the last won.
        ASSERT_EQ(sets.size(), static_cast<size_t>(stage - stages.begin()) + 1);
        for (size_t i = 0; i < sets.size(); ++i) {
            // The bot's sets come first, so a leading 2 is a win.
            bool won = sets[i] == "2:0" || sets[i] == "2:1";
            EXPECT_TRUE(won || sets[i] == "0:2" || sets[i] == "1:2") << sets[i];
            if (i + 1 < sets.size())
                EXPECT_TRUE(won) << sets[i];
            else
                EXPECT_EQ(won, r["champion"].get<bool>()) << sets[i];
        }
        // The champion gets four fees, a lost final gives one back, and an earlier exit pays
        // nothing. From 1000 coins that ends at 1000 + 3 * fee, 1000 or 1000 - fee.
        int prize = r["champion"].get<bool>() ? 4 * fee : *stage == "FINAL" ? fee : 0;
        EXPECT_EQ(r["prize"], prize);
        EXPECT_EQ(r["coins_after"], 1000 - fee + prize);
        EXPECT_EQ(eng::KeyValueStore::Open(profile)->GetInt("Coin_Count"), 1000 - fee + prize);
    }
}

TEST_F(TournamentCli, TooFewCoinsTakeNothingAndEndCleanly) {
    const int fee = swish::LoadVenueTables().touramentEntryFee[0];
    // One coin short, the largest balance that must still be refused.
    std::string profile = Profile(dir, "poor", fee - 1);
    int status = -1;
    std::string out =
        RunSwish("--headless --seed 1 --autoplay tournament:1 --profile " + profile, &status);
    // Being refused entry is a normal outcome: the run still exits with 0 and prints a summary.
    ASSERT_EQ(status, 0) << out;
    nlohmann::json r = nlohmann::json::parse(out);
    EXPECT_EQ(r["fee"], fee);
    EXPECT_EQ(r["reason"], "not enough coins");
    EXPECT_EQ(r["shop_opened"], true);  // the menu carries the coin shop
    EXPECT_EQ(r["coins_after"], fee - 1);
    EXPECT_EQ(eng::KeyValueStore::Open(profile)->GetInt("Coin_Count"), fee - 1);
}
