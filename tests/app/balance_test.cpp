// The balance simulator's figures are the games' own: for each kind of mode it plays a
// few games, and the same games played one by one must give the same numbers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "support/run_swish.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps the JSON objects in the order they were printed, which PlayOne relies on when it takes the
// last one. The third argument of parse turns exceptions off, so a line that starts with a brace
// but is not valid JSON comes back as a discarded value, fails is_object() and is skipped.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object()) found.push_back(j);
        }
    return found;
}

class BalanceTool : public ::testing::Test {
protected:
    fs::path dir_ = TempDir();
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    // The summary of one game played on its own, on a profile holding `coins`.
    nlohmann::json PlayOne(const std::string& mode, int seed, int coins) {
        // The part before the colon and the seed name the file: "mission:3" with seed 7 gives
        // mission7.db. Each game so gets a profile of its own and no coins carry over from one to
        // the next. Two modes that differ only after the colon would share a file if a test played
        // both with the same seed.
        std::string profile = At(mode.substr(0, mode.find(':')) + std::to_string(seed) + ".db");
        eng::KeyValueStore::Open(profile)->SetInt("Coin_Count", coins);
        int st = 0;
        std::string out = RunSwish("--headless --autoplay " + mode + " --bot-skill 0.5 --seed " +
                                       std::to_string(seed) + " --profile " + profile,
                                   &st);
        // An ASSERT cannot stand here, as it returns without a value from a function that must
        // give one. A failed run goes on to the return below, where no output becomes a null value
        // that the caller's is_object() check catches.
        EXPECT_EQ(st, 0) << out;
        auto lines = JsonLines(out);
        return lines.empty() ? nlohmann::json{} : lines.back();
    }
};

TEST_F(BalanceTool, ItsFiguresAreThoseOfTheGamesPlayedOneByOne) {
    struct Case {
        const char* mode;
        int coins;  // the starting balance: versus needs its fee
    } cases[] = {{"notmiss", 0},
                 {"challenge", 0},
                 {"mission:3", 0},
                 {"wager:1", 500},
                 {"tournament:1", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        int st = 0;
        std::string out =
            RunProgram("swish-lab",
                       std::string("balance --mode ") + c.mode +
                           " --games 2 --seed 7 --skill 0.5 --jobs 2 --histogram '' --coins " +
                           std::to_string(c.coins),
                       &st);
        ASSERT_EQ(st, 0) << out;
        auto lines = JsonLines(out);
        // One mode at one skill gives one object. The check has to stop the test, since lines[0]
        // is read right after it.
        ASSERT_EQ(lines.size(), 1u) << out;
        const nlohmann::json& lab = lines[0];
        EXPECT_EQ(lab["games"], 2);

        double coins = 0, seconds = 0, shots = 0, goals = 0;
        int wins = 0, finished = 0;
        // Two games starting from seed 7 are matched by single games with seeds 7 and 8. Only
        // their sums are compared, so the order in which two jobs finish does not matter.
        for (int seed : {7, 8}) {
            nlohmann::json g = PlayOne(c.mode, seed, c.coins);
            ASSERT_TRUE(g.is_object());
            ASSERT_FALSE(g.contains("reason")) << g.dump();
            seconds += g["play_seconds"].get<double>();
            // Modes that report the balance on both sides of the game count the net change, which
            // is negative after a loss: 500 before and 450 after adds -50. The others report just
            // what they paid.
            if (g.contains("coins_before")) {
                coins += g["coins_after"].get<double>() - g["coins_before"].get<double>();
            } else {
                coins += g["coins_paid"].get<double>();
            }
            // A mission's reward is collected later from the list, so the game's own coin figures
            // lack it. It is added by hand, and only for a finished mission whose reward is coins.
            if (g.contains("mission") && g["finished"].get<bool>() && g["reward_type"] == "Coin")
                coins += g["reward_count"].get<double>();
            if (g.contains("won")) wins += g["won"].get<bool>();
            if (g.contains("champion")) wins += g["champion"].get<bool>();
            if (g.contains("finished")) finished += g["finished"].get<bool>();
            if (g.contains("shots")) {
                shots += g["shots"].get<double>();
                goals += g["goals"].get<double>();
            }
        }
        // All the coins over all the minutes, not a mean of the games' rates.
        EXPECT_NEAR(lab["coins_per_minute"]["mean"].get<double>(), coins * 60 / seconds, 0.01);
        EXPECT_NEAR(lab["coins_paid"]["mean"].get<double>(), coins / 2, 0.01);
        // Modes that report no shots leave the sum at zero, and the division below would have no
        // meaning.
        if (shots > 0) {
            EXPECT_NEAR(lab["hit_rate"].get<double>(), goals / shots, 0.01);
        }
        if (lab.contains("wins")) {
            // The divisor is 2.0 because wins is an integer: one win in two games must give 0.5,
            // not 0.
            EXPECT_NEAR(lab["wins"].get<double>(), wins / 2.0, 0.01);
        }
        if (lab.contains("finished")) {
            EXPECT_NEAR(lab["finished"].get<double>(), finished / 2.0, 0.01);
        }
    }
}

TEST_F(BalanceTool, AModeThatCannotBePlayedSaysSoAndFails) {
    // A fresh profile has no coins for a wager's fee: no table of zeros.
    int st = 0;
    // The command is put together by hand so that 2>&1 brings the error text into the same pipe as
    // the results.
    std::string cmd = std::string(SWISH_BUILD_DIR) +
                      "/swish-lab balance --mode wager:5 --games 2 --skill 0.5 --histogram '' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    // If the pipe could not be opened, -1 still reads as a non-zero exit status, but the output is
    // then empty and the message checks below fail.
    st = p ? ::pclose(p) : -1;
    EXPECT_NE(WEXITSTATUS(st), 0);
    EXPECT_NE(out.find("cannot be played"), std::string::npos) << out;
    EXPECT_NE(out.find("not enough coins"), std::string::npos) << out;
    EXPECT_TRUE(JsonLines(out).empty()) << out;
}

TEST_F(BalanceTool, SeveralSkillsMakeOneTable) {
    int st = 0;
    std::string out = RunProgram(
        "swish-lab",
        "balance --mode timeattack --games 2 --skills 0,1 --jobs 2 --table --histogram " +
            At("h.png"),
        &st);
    ASSERT_EQ(st, 0) << out;
    // A row starts with the mode, the skill and the number of games, so each skill must have its
    // own row counting two games. The skill also goes into the chart's name before the extension:
    // h.png becomes h-0.png and h-1.png.
    EXPECT_NE(out.find("| timeattack | 0 | 2 |"), std::string::npos) << out;
    EXPECT_NE(out.find("| timeattack | 1 | 2 |"), std::string::npos) << out;
    // One chart a skill.
    EXPECT_TRUE(fs::exists(At("h-0.png")));
    EXPECT_TRUE(fs::exists(At("h-1.png")));
}

}  // namespace
