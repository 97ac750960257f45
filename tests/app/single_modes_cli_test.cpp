/*
 * Runs the game as a headless child process with the bot playing, then checks what it reports. A
 * run leaves up to three traces: the JSON summary on its output, the key-value profile it wrote,
 * and a dump of the UI. The first test cross-checks all three for each mode, the second compares
 * two outputs for equality, and the last looks for the summary of a game that is hard to finish.
 * Every test works in a temporary directory named after the process id, so parallel processes
 * don't share profiles.
 */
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
std::string Shown(const nlohmann::json& ui, const std::string& name) {
    for (auto& e : ui)
        if (e["name"] == name && e["active"] == true && e.contains("text")) return e["text"];
    return "<none>";
}

struct Mode {
    const char* name;
    // The profile key that must hold this mode's record after the run.
    const char* recordKey;
};
}  // namespace

TEST(SingleModes, EachModePlaysToTheResultAndTheProfileHoldsWhatWasShown) {
    const Mode modes[] = {{"arcade", "SR_Arcade"},
                          {"freethrow", "SR_FreeThrow"},
                          {"notmiss", "SR_NotMiss"},
                          {"timeattack", "SR_Attack"},
                          {"threepoint", "SR_ThreePoint"}};
    fs::path dir = fs::temp_directory_path() / ("swish-modes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        std::string profile = (dir / (std::string(m.name) + ".db")).string();
        std::string ui = (dir / (std::string(m.name) + ".json")).string();
        int status = -1;
        std::string out = RunSwish(std::string("--headless --seed 1 --autoplay ") + m.name +
                                       " --profile " + profile + " --dump-ui " + ui,
                                   &status);
        // Must come before the parse: a failed run may print no JSON at all.
        ASSERT_EQ(status, 0);
        nlohmann::json summary = nlohmann::json::parse(out);
        EXPECT_EQ(summary["mode"], m.name);
        EXPECT_GT(summary["shots"].get<int>(), 0);
        EXPECT_LE(summary["goals"].get<int>(), summary["shots"].get<int>());
        nlohmann::json shown = nlohmann::json::parse(std::ifstream(ui));
        auto store = eng::KeyValueStore::Open(profile);
        // The result screen, the summary and the profile agree.
        EXPECT_EQ(Shown(shown, "Stat0"), std::to_string(summary["score"].get<int>()));
        // The fallback of -1 keeps a key that was never written distinct from a real record of 0.
        EXPECT_EQ(Shown(shown, "Stat1"), std::to_string(store->GetInt(m.recordKey, -1)));
        EXPECT_EQ(store->GetInt(m.recordKey, -1), summary["record"].get<int>());
        EXPECT_EQ(summary["record"].get<int>(),
                  summary["score"].get<int>());  // a fresh profile: the first game is the best
        EXPECT_EQ(Shown(shown, "RewardText"), std::to_string(store->GetInt("Coin_Count", -1)));
        // Holds only because the profile is new: with no earlier coins, the balance equals what
        // this one game paid.
        EXPECT_EQ(store->GetInt("Coin_Count", -1), summary["coins_paid"].get<int>());
    }
    fs::remove_all(dir);
}

TEST(SingleModes, SameSeedSameGame) {
    fs::path dir = fs::temp_directory_path() / ("swish-seed-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int s1 = -1, s2 = -1;
    std::string a =
        RunSwish("--headless --seed 7 --autoplay arcade --profile " + (dir / "a.db").string(), &s1);
    // A second profile of its own, so the record and coins left by the first run can't affect this
    // one.
    std::string b =
        RunSwish("--headless --seed 7 --autoplay arcade --profile " + (dir / "b.db").string(), &s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

// Seed 64 at skill 0.3 wedges a three-pointer between the rim and the board. A
// ball at rest there can never score: it counts as a miss and the game ends
// (it used to wait for that ball for ever).
TEST(SingleModes, AShotWedgedOnTheRimIsAMissAndTheGameStillEnds) {
    fs::path dir = fs::temp_directory_path() / ("swish-wedge-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int status = -1;
    std::string out = RunSwish(
        "--headless --autoplay threepoint --bot-skill 0.3 --seed 64 --seconds 400 --profile " +
            (dir / "p.db").string(),
        &status);
    // Removed before the checks, so a failing ASSERT can't leave the directory behind.
    fs::remove_all(dir);
    EXPECT_EQ(status, 0);
    // Searches the raw text rather than parsing it, so output without a summary gives the message
    // below, not a JSON exception.
    ASSERT_NE(out.find("\"mode\":\"threepoint\""), std::string::npos)
        << "no summary: the game never ended";
}
