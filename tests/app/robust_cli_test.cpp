// The program against bad input and outside events, driven from outside as a
// player's shell would: refused paths, signals, stray bytes, bots that never miss.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "support/temp_dir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
const std::string kGame = std::string(SWISH_BUILD_DIR) + "/swish";

// Runs the game; returns its exit status (128 + signal when a signal ended it) and its output.
int RunGame(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    static int n = 0;
    std::string errFile = (fs::temp_directory_path() / ("swish-robust-err-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(n++)))
                              .string();
    std::FILE* p = ::popen((kGame + " " + args + " 2>" + errFile).c_str(), "r");
    std::string text;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) text += buf;
    int st = p ? ::pclose(p) : -1;
    if (out) *out = text;
    if (err) {
        std::ifstream in(errFile);
        *err = std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::remove(errFile);
    return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
}

// The profile of a player past the tutorial.
void PastTutorial(const std::string& profile) {
    Log::SetLevel(Log::Level::Off);
    KeyValueStore::Open(profile)->SetInt("New_Guide", 0);
}
}  // namespace

TEST(RobustCli, OutputsAndInputsAreCheckedBeforeTheProfileIsTouched) {
    fs::path d = TempDir();
    fs::create_directories(d / "folder");
    { std::ofstream(d / "shot.txt") << "1 screenshot " << (d / "missing" / "s.png").string() << "\n"; }
    const std::string missing = (d / "missing" / "x").string(), folder = (d / "folder").string();
    const std::string bad[] = {
        "--script " + folder,
        "--script " + (d / "shot.txt").string(),
        "--bridge-log " + missing,
        "--analytics-log " + folder,
        "--dump-ui " + missing,
        "--screenshot " + missing + ".png",
        "--profile " + (d / std::string(300, 'x') / "p.db").string(),
        "--profile " + folder,
    };
    const std::string profile = (d / "p.db").string();
    for (const std::string& args : bad) {
        std::string err;
        EXPECT_EQ(RunGame("--headless --frames 2 --profile " + profile + " " + args, nullptr, &err), 2) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(profile)) << args;
    }
    fs::remove_all(d);
}

TEST(RobustCli, SignalsEndEveryKindOfRunWithTheProfileClosed) {
    fs::path d = TempDir();
    struct Kind {
        const char* name;
        std::string args;
        bool needsDisplay;
    };
    const Kind kinds[] = {
        {"headless", "--headless", false},
        {"headless, offscreen renderer", "--headless --screenshot " + (d / "s.png").string(), false},
        {"windowed", "--size 270x480", true},
    };
    for (const Kind& k : kinds) {
        if (k.needsDisplay && !std::getenv("DISPLAY")) {
            std::printf("  (no DISPLAY: the %s run is not tried)\n", k.name);
            continue;
        }
        for (int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(k.name) + (sig == SIGINT ? ", SIGINT" : ", SIGTERM"));
            const std::string profile = (d / (std::to_string(sig) + "p.db")).string();
            fs::remove(profile);
            pid_t pid = ::fork();
            if (pid == 0) {
                // A sanitised build finds the graphics driver's own leaks at exit; they are not this test's.
                std::string cmd = std::string(k.name == kinds[0].name ? "" : "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 ") +
                                  "exec " + kGame + " --seconds 100000 --profile " + profile + " " + k.args +
                                  " >/dev/null 2>&1";
                ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // The profile exists once the program handles signals; then give it a moment in its loop.
            for (int i = 0; i < 600 && !fs::exists(profile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(pid, sig);
            int st = 0;
            auto start = std::chrono::steady_clock::now();
            while (::waitpid(pid, &st, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &st, 0);
                    ADD_FAILURE() << "the run did not end";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_TRUE(WIFEXITED(st));
            EXPECT_EQ(WEXITSTATUS(st), 128 + sig);
            // Closed: SQLite folds its journal back in and removes it at the last close.
            EXPECT_FALSE(fs::exists(profile + "-wal"));
            std::string notice;
            KeyValueStore::Open(profile, &notice);
            EXPECT_EQ(notice, "");
        }
    }
    fs::remove_all(d);
}

// A bot that does not miss still ends a game that ends only on misses: past its cap
// it throws wide through the same swipe path, and the real hoop lets the ball by.
TEST(RobustCli, AutoplayAlwaysEndsAndSaysWhenItWasCapped) {
    fs::path d = TempDir();
    struct Game {
        const char* mode;
        std::string args;
        bool capped;
    };
    const Game games[] = {
        {"freethrow", "--bot-skill 1 --bot-max-shots 6", true},
        {"notmiss", "--bot-skill 1 --bot-max-shots 4", true},
        {"freethrow", "--bot-skill 0", false},
    };
    for (const Game& g : games) {
        SCOPED_TRACE(std::string(g.mode) + " " + g.args);
        const std::string profile = (d / (std::string(g.mode) + (g.capped ? "c.db" : "u.db"))).string();
        PastTutorial(profile);
        std::string out;
        ASSERT_EQ(RunGame("--headless --seed 2 --seconds 600 --autoplay " + std::string(g.mode) + " " + g.args +
                          " --profile " + profile,
                      &out),
                  0);
        auto j = nlohmann::json::parse(out);
        EXPECT_EQ(j["capped"], g.capped);
        if (g.capped) {
            // The aimed throws came first (a perfect bot still misses now and then);
            // the game ended on the throws past the cap.
            int cap = std::stoi(g.args.substr(g.args.rfind(' ') + 1));
            EXPECT_LE(j["goals"].get<int>(), cap);
            EXPECT_GT(j["shots"].get<int>(), cap);
        }
    }
    fs::remove_all(d);
}

TEST(RobustCli, StrayBytesFromTheNativeSideNeitherCrashNorReachTheProfile) {
    fs::path d = TempDir();
    const std::string profile = (d / "p.db").string(), dump = (d / "ui.json").string();
    PastTutorial(profile);
    { std::ofstream(d / "s.txt", std::ios::binary) << "0.2 bridge OnMessageGoogleUserName Ab\xff\xfe" "Cd\n0.5 dump-ui " << dump << "\n1 quit\n"; }
    EXPECT_EQ(RunGame("--headless --script " + (d / "s.txt").string() + " --dump-ui " + dump + " --profile " + profile), 0);
    std::ifstream in(dump);
    EXPECT_NO_THROW((void)nlohmann::json::parse(in));
    EXPECT_EQ(KeyValueStore::Open(profile)->GetString("User_Name"), "Ab\xEF\xBF\xBD\xEF\xBF\xBD" "Cd");
    fs::remove_all(d);
}

// A profile that cannot be written is played, and the screen says so once.
TEST(RobustCli, AReadOnlyProfileIsPlayedAndThePlayerIsTold) {
    fs::path d = TempDir();
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        const std::string profile = (d / (readOnly ? "ro.db" : "rw.db")).string(), dump = (d / "ui.json").string();
        {
            Log::SetLevel(Log::Level::Off);
            auto s = KeyValueStore::Open(profile);
            s->SetInt("New_Guide", 0);
            s->SetInt("Coin_Count", 500);
        }
        if (readOnly) fs::permissions(profile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        { std::ofstream(d / "s.txt") << "0.7 dump-ui " << dump << "\n1 quit\n"; }
        std::string err;
        EXPECT_EQ(RunGame("--headless --script " + (d / "s.txt").string() + " --profile " + profile, nullptr, &err), 0);
        EXPECT_EQ(err.find("will not be saved") != std::string::npos, readOnly) << err;
        std::ifstream in(dump);
        auto ui = nlohmann::json::parse(in);
        bool told = false;
        for (auto& e : ui)
            if (e["name"] == "MessageDialog_Text" && e["active"] == true)
                told = e["text"].get<std::string>().find("will not be saved") != std::string::npos;
        EXPECT_EQ(told, readOnly);
        EXPECT_EQ(KeyValueStore::Open(profile)->GetInt("Coin_Count"), 500);
    }
    fs::remove_all(d);
}
