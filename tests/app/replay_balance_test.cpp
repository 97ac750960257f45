// A recorded run replays to the same game, and the balance simulator reports
// what the bot games paid. Both drive the real programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    std::string played =
        RunProgram("swish",
                   "--headless --autoplay notmiss --bot-skill 0.5 --seed 11 --profile " +
                       At("a.db") + " --record " + At("game.txt"),
                   &st);
    ASSERT_EQ(st, 0);
    nlohmann::json original = LastJson(played);
    ASSERT_TRUE(original.contains("score")) << played;

    std::ifstream rec(At("game.txt"));
    std::string header;
    std::getline(rec, header);
    EXPECT_NE(header.find("# swish recording: seed 11, size 540x960"), std::string::npos) << header;
    EXPECT_NE(header.find("replay: swish --replay THIS_FILE"), std::string::npos) << header;

    std::string replayed = RunProgram("swish",
                                      "--headless --seed 11 --play notmiss --summary --profile " +
                                          At("b.db") + " --script " + At("game.txt"),
                                      &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(LastJson(replayed), original);
    EXPECT_EQ(Rows(At("b.db")), Rows(At("a.db")));

    // Another seed is another game: the recording holds the input, not the outcome.
    std::string other = RunProgram("swish",
                                   "--headless --seed 12 --play notmiss --summary --profile " +
                                       At("c.db") + " --script " + At("game.txt"),
                                   &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(LastJson(other).contains("score"));
}

namespace {
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

const std::string kGame = std::string(SWISH_BUILD_DIR) + "/swish";
}  // namespace

// A recording is replayed on a profile made from the rows it started from: another player's
// coins, checkpoint and missions give the same game, and the replayer's own profile is
// never opened. Every bot plays through the input path, so every mode records.
TEST_F(ToolRun, EveryAutoplayModeReplaysFromItsOwnRowsAndLeavesTheReplayersProfileAlone) {
    // The replayer: a profile of their own where a replay would look for one.
    fs::create_directories(dir_ / "home" / "swish");
    const std::string mine = (dir_ / "home" / "swish" / "profile.db").string();
    {
        auto s = eng::KeyValueStore::Open(mine);
        s->SetInt("New_Guide", 0);
        s->SetInt("Coin_Count", 3);
    }
    const std::string mineBefore = Bytes(mine);
    const struct {
        const char* mode;
        bool tutorial;
    } modes[] = {{"notmiss", false}, {"challenge", false},    {"mission:1", false},
                 {"wager:1", false}, {"tournament:1", false}, {"tutorial", true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        const std::string theirs = At(std::string("theirs-") + m.mode + ".db"),
                          rec = At(std::string("rec-") + m.mode);
        {
            auto s = eng::KeyValueStore::Open(theirs);
            s->SetInt("New_Guide", m.tutorial ? 1 : 0);
            s->SetInt("Coin_Count", 5000);
            s->SetInt("CD_Level", 3);  // a checkpoint: the ladder goes on at level 4
            s->SetInt("CD_Score", 120);
            s->SetString("Mission_2", "True");
        }
        int st = 0;
        std::string played =
            RunProgram("swish",
                       "--headless --seed 7 --summary --autoplay " + std::string(m.mode) +
                           " --profile " + theirs + " --record " + rec,
                       &st);
        ASSERT_EQ(st, 0);
        // The bot's summary, printed once although --summary asks for it too.
        EXPECT_EQ(Lines(played), 1) << played;
        nlohmann::json original = LastJson(played);
        ASSERT_FALSE(original.empty()) << played;
        std::string replayed =
            RunCommand("XDG_DATA_HOME=" + (dir_ / "home").string() + " " + kGame +
                           " --headless --replay " + rec + " 2>/dev/null",
                       &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(Lines(replayed), 1) << replayed;
        EXPECT_EQ(LastJson(replayed), original);
        EXPECT_EQ(Bytes(mine), mineBefore);
        for (const char* journal : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(mine + journal));
    }
}

// A replay only plays and is looked at: a recording that would write a file, one cut short, or
// a plain script is refused, and the options that would change what it replays are too.
TEST_F(ToolRun, AReplayRefusesWhatARecordingMayNotDo) {
    eng::KeyValueStore::Open(At("p.db"))->SetInt("New_Guide", 0);
    int st = 0;
    RunProgram(
        "swish",
        "--headless --seed 3 --frames 30 --profile " + At("p.db") + " --record " + At("r.txt"),
        &st);
    ASSERT_EQ(st, 0);
    std::string text = Bytes(At("r.txt"));
    ASSERT_NE(text.find("# profile-row "), std::string::npos) << text;
    auto write = [&](const char* name, const std::string& t) {
        std::ofstream(At(name), std::ios::binary) << t;
        return At(name);
    };
    const std::string victim = At("victim.txt");
    std::string rowsCut = text;
    rowsCut.erase(
        rowsCut.find("# profile-row "),
        rowsCut.find('\n', rowsCut.find("# profile-row ")) - rowsCut.find("# profile-row ") + 1);
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--replay " + write("dump.txt", text + "99999 dump-ui " + victim + "\n"),
         "may not write files"},
        {"--replay " + write("shot.txt", text + "99999 screenshot " + victim + "\n"),
         "may not write files"},
        {"--replay " + write("cut.txt", rowsCut), "was cut or edited"},
        {"--replay " + write("plain.txt", "0.1 down 5 5\n0.2 quit\n"),
         "no recording made with --record"},
        {"--replay " + At("r.txt") + " --profile " + At("p.db"),
         "cannot be combined with --profile"},
        {"--replay " + At("r.txt") + " --script " + At("r.txt"),
         "cannot be combined with --script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err = RunCommand(kGame + " --headless " + c.args + " 2>&1 >/dev/null", &st);
        EXPECT_EQ(st, 2);
        EXPECT_EQ(Lines(err), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(victim));
    }
}

TEST_F(ToolRun, RecordRefusesAnUnwritablePathBeforeTheProfileIsMade) {
    int st = 0;
    RunProgram(
        "swish",
        "--headless --frames 2 --profile " + At("p.db") + " --record " + At("missing/dir/rec.txt"),
        &st);
    EXPECT_NE(st, 0);
    EXPECT_FALSE(fs::exists(At("p.db")));
}

TEST_F(ToolRun, BalanceSummarisesBotGamesAndDrawsTheHistogram) {
    int st = 0;
    std::string out = RunProgram(
        "swish-lab",
        "balance --mode notmiss --games 3 --skill 0.2 --jobs 3 --histogram " + At("coins.png"),
        &st);
    ASSERT_EQ(st, 0) << out;
    nlohmann::json j = LastJson(out);
    EXPECT_EQ(j["games"], 3);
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
    RunProgram("swish-lab", "balance --mode notmiss --games 0 --skill 0.5", &st);
    EXPECT_EQ(st, 2);
}

// A miss in practice says which way it went, as the swipe bent; switched off, nothing.
TEST_F(ToolRun, APracticeMissSaysWhichWayTheSwipeBent) {
    struct Case {
        int releaseX;
        int setting;  // -1: as a new profile has it
        const char* expected;
    } cases[] = {{150, -1, "left"}, {390, -1, "right"}, {150, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        std::string profile =
            At("p" + std::to_string(c.releaseX) + std::to_string(c.setting) + ".db");
        if (c.setting >= 0)
            eng::KeyValueStore::Open(profile)->SetInt("Shot_Tips_Practice", c.setting);
        // The shot resolves some seconds after the release: look at the screen every quarter
        // second.
        std::ofstream script(At("s.txt"));
        script << "2.0 down 270 110\n2.1 move 260 200\n2.2 move " << (270 + c.releaseX) / 2
               << " 300\n2.3 move " << c.releaseX << " 400\n2.35 up " << c.releaseX << " 420\n";
        for (int q = 0; q < 24; ++q)
            script << 3 + q * 0.25 << " dump-ui " << At("ui" + std::to_string(q) + ".json") << "\n";
        script << "9 quit\n";
        script.close();
        int st = 0;
        RunProgram("swish",
                   "--headless --scene S2 --profile " + profile + " --script " + At("s.txt"), &st);
        ASSERT_EQ(st, 0);
        std::string tip;
        for (int q = 0; q < 24 && tip.empty(); ++q) {
            std::ifstream in(At("ui" + std::to_string(q) + ".json"));
            nlohmann::json ui = nlohmann::json::parse(in, nullptr, false);
            for (auto& e : ui)
                if (e["name"] == "ShotTip" && e["active"] == true)
                    tip = e["text"].get<std::string>();
        }
        if (*c.expected)
            EXPECT_NE(tip.find(c.expected), std::string::npos) << tip;
        else
            EXPECT_EQ(tip, "");
    }
}
