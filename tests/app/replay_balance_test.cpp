// A recorded run replays to the same game, and the balance simulator reports
// what the bot games paid. Both drive the real programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/store.h"
#include "support/run_swish.h"

namespace fs = std::filesystem;

namespace {
// The last line of an output that is a JSON object.
nlohmann::json LastJson(const std::string& out) {
    // `found` starts as JSON null, so output with no object line returns null. On null,
    // `contains("score")` is false rather than an exception, and the callers use that to notice a
    // missing summary.
    nlohmann::json found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') {
            // With exceptions switched off, a line that only looks like JSON parses to a discarded
            // value, fails `is_object()` and leaves the earlier find in place.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object()) found = j;
        }
    return found;
}

// Reads five keys of a profile as "integer|text". A key that is not there gets no entry, so two
// profiles compare equal only when the same keys are present with the same values.
std::map<std::string, std::string> Rows(const std::string& path) {
    auto s = eng::KeyValueStore::Open(path);
    std::map<std::string, std::string> rows;
    for (const char* k : {"Coin_Count", "Cash_Count", "SR_Arcade", "SR_NotMiss", "New_Guide"})
        if (s->HasKey(k)) rows[k] = std::to_string(s->GetInt(k)) + "|" + s->GetString(k);
    return rows;
}

class ToolRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps parallel tests apart. Clearing the directory first
        // matters because process ids are reused, and an old profile would change how a game
        // starts.
        dir_ = fs::temp_directory_path() /
               ("swish-replay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};
}  // namespace

TEST_F(ToolRun, ARecordedBotGameReplaysToTheSameSummaryAndProfile) {
    int st = 0;
    std::string played = RunProgram("swish", "--headless --autoplay notmiss --bot-skill 0.5 --seed 11 --profile " +
                                          At("a.db") + " --record " + At("game.txt"),
                             &st);
    ASSERT_EQ(st, 0);
    nlohmann::json original = LastJson(played);
    // Must hold before the comparison below: two runs without a summary would both give null and
    // compare equal.
    ASSERT_TRUE(original.contains("score")) << played;

    std::ifstream rec(At("game.txt"));
    std::string header;
    std::getline(rec, header);
    EXPECT_NE(header.find("# swish recording: seed 11, size 540x960"), std::string::npos) << header;
    EXPECT_NE(header.find("--play notmiss"), std::string::npos) << header;

    // `--play` takes the place of `--autoplay`, so the throws come from the script and not from
    // the bot. The seed stays 11 and b.db starts as empty as a.db did, which leaves the recorded
    // input as the only source of play.
    std::string replayed = RunProgram("swish", "--headless --seed 11 --play notmiss --summary --profile " + At("b.db") +
                                            " --script " + At("game.txt"),
                               &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(LastJson(replayed), original);
    EXPECT_EQ(Rows(At("b.db")), Rows(At("a.db")));

    // Another seed is another game: the recording holds the input, not the outcome.
    std::string other = RunProgram("swish", "--headless --seed 12 --play notmiss --summary --profile " + At("c.db") +
                                         " --script " + At("game.txt"),
                            &st);
    // Only a finished game with a summary is required here. The scores are not compared, since two
    // seeds may end on the same one by chance.
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(LastJson(other).contains("score"));
}

TEST_F(ToolRun, RecordRefusesAnUnwritablePathBeforeTheProfileIsMade) {
    int st = 0;
    RunProgram("swish", "--headless --frames 2 --profile " + At("p.db") + " --record " + At("missing/dir/rec.txt"), &st);
    EXPECT_NE(st, 0);
    EXPECT_FALSE(fs::exists(At("p.db")));
}

TEST_F(ToolRun, BalanceSummarisesBotGamesAndDrawsTheHistogram) {
    int st = 0;
    std::string out = RunProgram("swish-lab", "balance --mode notmiss --games 3 --skill 0.2 --jobs 3 --histogram " +
                                           At("coins.png"),
                          &st);
    ASSERT_EQ(st, 0) << out;
    nlohmann::json j = LastJson(out);
    EXPECT_EQ(j["games"], 3);
    // Percentiles of one sample can't fall as the rank rises, so p10 <= p50 <= p90 has to hold
    // whatever the three games scored. Equal values are fine with so few games.
    for (const char* k : {"score", "goals", "coins_paid", "coins_per_minute"}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(j[k].is_object());
        EXPECT_LE(j[k]["p10"].get<double>(), j[k]["p50"].get<double>());
        EXPECT_LE(j[k]["p50"].get<double>(), j[k]["p90"].get<double>());
    }
    EXPECT_GT(j["coins_per_minute"]["mean"].get<double>(), 0);
    EXPECT_GT(fs::file_size(At("coins.png")), 100u);

    // A mode the game does not know fails every game, and says which.
    RunProgram("swish-lab", "balance --mode nosuchmode --games 2 --skill 0.5 --histogram ''", &st);
    EXPECT_NE(st, 0);
    // Zero games is refused with exactly 2, while the unknown mode above need only end with
    // something other than 0.
    RunProgram("swish-lab", "balance --mode notmiss --games 0 --skill 0.5", &st);
    EXPECT_EQ(st, 2);
}

// A miss in practice says which way it went, as the swipe bent; switched off, nothing.
TEST_F(ToolRun, APracticeMissSaysWhichWayTheSwipeBent) {
    // The swipe starts at x = 270, so a release at 150 bends 120 pixels to the left and one at 390
    // bends 120 to the right.
    struct Case {
        int releaseX;
        int setting;  // -1: as a new profile has it
        const char* expected;
    } cases[] = {{150, -1, "left"}, {390, -1, "right"}, {150, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        std::string profile = At("p" + std::to_string(c.releaseX) + std::to_string(c.setting) + ".db");
        // A setting of -1 leaves the key unwritten, so the program's own default decides. The
        // value has to be in the profile before the program starts.
        if (c.setting >= 0) eng::KeyValueStore::Open(profile)->SetInt("Shot_Tips_Practice", c.setting);
        // The shot resolves some seconds after the release: look at the screen every quarter second.
        std::ofstream script(At("s.txt"));
        // The third point lies halfway between start and release: for 150 that is (270 + 150) / 2
        // = 210, so x runs 270, 260, 210, 150 and the path curves instead of jumping.
        script << "2.0 down 270 110\n2.1 move 260 200\n2.2 move " << (270 + c.releaseX) / 2 << " 300\n2.3 move "
               << c.releaseX << " 400\n2.35 up " << c.releaseX << " 420\n";
        // Dumps run from 3.0 s to 3 + 23 * 0.25 = 8.75 s, the last one just before the quit at 9
        // s.
        for (int q = 0; q < 24; ++q) script << 3 + q * 0.25 << " dump-ui " << At("ui" + std::to_string(q) + ".json") << "\n";
        script << "9 quit\n";
        // Closing flushes the buffered script; the program started below would otherwise read a
        // file that is short or empty.
        script.close();
        int st = 0;
        RunProgram("swish", "--headless --scene S2 --profile " + profile + " --script " + At("s.txt"), &st);
        ASSERT_EQ(st, 0);
        std::string tip;
        // The first dump with an active tip ends the search. When no tip is expected, all 24 dumps
        // are read, so a tip at any sampled moment fails the case.
        for (int q = 0; q < 24 && tip.empty(); ++q) {
            std::ifstream in(At("ui" + std::to_string(q) + ".json"));
            nlohmann::json ui = nlohmann::json::parse(in, nullptr, false);
            for (auto& e : ui)
                if (e["name"] == "ShotTip" && e["active"] == true) tip = e["text"].get<std::string>();
        }
        if (*c.expected) EXPECT_NE(tip.find(c.expected), std::string::npos) << tip;
        else EXPECT_EQ(tip, "");
    }
}
