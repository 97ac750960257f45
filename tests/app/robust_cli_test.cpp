// The program against bad input and outside events, driven from outside as a
// player's shell would: refused paths, signals, stray bytes, bots that never miss.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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
// `prefix` goes before the program (a watchdog such as "timeout -s KILL 30").
int RunGame(const std::string& args, std::string* out = nullptr, std::string* err = nullptr,
            const std::string& prefix = "") {
    static int n = 0;
    std::string errFile =
        (fs::temp_directory_path() /
         ("swish-robust-err-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
            .string();
    std::FILE* p = ::popen((prefix + kGame + " " + args + " 2>" + errFile).c_str(), "r");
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

// Waits for a child to end; one still running after 20 s is killed and the test fails.
int WaitUpTo20s(pid_t pid) {
    int st = 0;
    auto start = std::chrono::steady_clock::now();
    while (::waitpid(pid, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            ADD_FAILURE() << "the run did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return st;
}

// The profile of a player past the tutorial.
void PastTutorial(const std::string& profile) {
    // Silences the log of the test process itself; the game is a separate process and keeps its
    // own level.
    Log::SetLevel(Log::Level::Off);
    KeyValueStore::Open(profile)->SetInt("New_Guide", 0);
}
}  // namespace

TEST(RobustCli, OutputsAndInputsAreCheckedBeforeTheProfileIsTouched) {
    fs::path d = TempDir();
    fs::create_directories(d / "folder");
    {
        std::ofstream(d / "shot.txt")
            << "1 screenshot " << (d / "missing" / "s.png").string() << "\n";
    }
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
        EXPECT_EQ(RunGame("--headless --frames 2 --profile " + profile + " " + args, nullptr, &err),
                  2)
            << args;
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
        {"headless, offscreen renderer", "--headless --screenshot " + (d / "s.png").string(),
         false},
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
                // A sanitised build finds the graphics driver's own leaks at exit; they are not
                // this test's.
                std::string cmd =
                    std::string(k.name == kinds[0].name
                                    ? ""
                                    : "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 ") +
                    "exec " + kGame + " --seconds 100000 --profile " + profile + " " + k.args +
                    " >/dev/null 2>&1";
                ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // The profile exists once the program handles signals; then give it a moment in its
            // loop.
            for (int i = 0; i < 600 && !fs::exists(profile); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(pid, sig);
            int st = WaitUpTo20s(pid);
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
        const std::string profile =
            (d / (std::string(g.mode) + (g.capped ? "c.db" : "u.db"))).string();
        PastTutorial(profile);
        std::string out;
        ASSERT_EQ(RunGame("--headless --seed 2 --seconds 600 --autoplay " + std::string(g.mode) +
                              " " + g.args + " --profile " + profile,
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
    {
        std::ofstream(d / "s.txt", std::ios::binary)
            << "0.2 bridge OnMessageGoogleUserName Ab\xff\xfe"
               "Cd\n0.5 dump-ui "
            << dump << "\n1 quit\n";
    }
    EXPECT_EQ(RunGame("--headless --script " + (d / "s.txt").string() + " --dump-ui " + dump +
                      " --profile " + profile),
              0);
    std::ifstream in(dump);
    EXPECT_NO_THROW((void)nlohmann::json::parse(in));
    EXPECT_EQ(KeyValueStore::Open(profile)->GetString("User_Name"),
              "Ab\xEF\xBF\xBD\xEF\xBF\xBD"
              "Cd");
    fs::remove_all(d);
}

// A profile that cannot be written is played, and the screen says so once.
TEST(RobustCli, AReadOnlyProfileIsPlayedAndThePlayerIsTold) {
    fs::path d = TempDir();
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        const std::string profile = (d / (readOnly ? "ro.db" : "rw.db")).string(),
                          dump = (d / "ui.json").string();
        {
            Log::SetLevel(Log::Level::Off);
            auto s = KeyValueStore::Open(profile);
            s->SetInt("New_Guide", 0);
            s->SetInt("Coin_Count", 500);
        }
        if (readOnly)
            fs::permissions(profile,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        { std::ofstream(d / "s.txt") << "0.7 dump-ui " << dump << "\n1 quit\n"; }
        std::string err;
        EXPECT_EQ(RunGame("--headless --script " + (d / "s.txt").string() + " --profile " + profile,
                          nullptr, &err),
                  0);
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

namespace {
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// An output that names the profile (under any spelling), one of its journals, an input, or
// another output written as the run goes is refused before anything is opened for writing.
TEST(RobustCli, AnOutputOverTheProfileAnInputOrAnotherLogIsRefused) {
    fs::path d = TempDir();
    fs::create_directories(d / "sub");
    const std::string p = (d / "p.db").string();
    {
        auto s = KeyValueStore::Open(p);
        s->SetInt("New_Guide", 0);
        s->SetInt("Coin_Count", 777);
    }
    fs::create_symlink(p, d / "link.db");
    { std::ofstream(d / "s.txt") << "0.1 dump-ui " << p << "\n"; }
    { std::ofstream(d / "f.json") << R"({"scores": []})"; }
    { std::ofstream(d / "plain.txt") << "0.1 quit\n"; }
    const std::string at = d.string() + "/";
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--record " + p, "--record"},
        {"--bridge-log " + p, "--bridge-log"},
        {"--analytics-log " + p, "--analytics-log"},
        {"--dump-ui " + p, "--dump-ui"},
        {"--screenshot " + p, "--screenshot"},
        {"--dump-ui " + at + "sub/../p.db", "the profile"},
        {"--dump-ui " + at + "./p.db", "the profile"},
        {"--record " + at + "link.db", "the profile"},
        {"--bridge-log " + p + "-wal", "journal"},
        {"--analytics-log " + p + "-journal", "journal"},
        {"--script " + at + "s.txt", "script"},
        {"--bridge-log " + at + "a.log --analytics-log " + at + "sub/../a.log", "the same file"},
        {"--record " + at + "r.txt --screenshot " + at + "r.txt", "the same file"},
        {"--script " + at + "plain.txt --record " + at + "plain.txt", "--script"},
        {"--friends " + at + "f.json --dump-ui " + at + "f.json", "--friends"},
    };
    const std::string before = Bytes(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err;
        EXPECT_EQ(RunGame("--headless --frames 2 --profile " + p + " " + c.args, nullptr, &err), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(Bytes(p), before);
        EXPECT_FALSE(fs::exists(d / "a.log"));
        EXPECT_FALSE(fs::exists(d / "r.txt"));
        EXPECT_EQ(Bytes(d / "plain.txt"), "0.1 quit\n");
        EXPECT_EQ(Bytes(d / "f.json"), R"({"scores": []})");
    }
    // The profile named through a link is the same profile.
    std::string err;
    EXPECT_EQ(
        RunGame("--headless --frames 2 --profile " + at + "link.db --record " + p, nullptr, &err),
        2)
        << err;
    EXPECT_EQ(KeyValueStore::Open(p)->GetInt("Coin_Count"), 777);
    fs::remove_all(d);
}

// Only regular files of a bounded size are read: a FIFO, a device or an endless file
// is refused at once with one line, never waited on or read without end.
TEST(RobustCli, InputFilesAreRegularFilesOfBoundedSize) {
    fs::path d = TempDir();
    const std::string at = d.string() + "/";
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    // Sparse files: large to the program, nothing on the disk.
    auto sparse = [&](const char* name, std::uintmax_t size) {
        { std::ofstream(d / name) << ""; }
        fs::resize_file(d / name, size);
        return at + name;
    };
    const std::string bigFriends = sparse("friends.json", (16u << 20) + 1);
    const std::string bigScript = sparse("script.txt", (64u << 20) + 1);
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--script " + at + "fifo", "FIFO"},
        {"--friends " + at + "fifo", "FIFO"},
        {"--profile " + at + "fifo", "FIFO"},
        {"--script /dev/zero", "device"},
        {"--friends /dev/zero", "device"},
        {"--profile /dev/null", "device"},
        {"--friends " + bigFriends, "larger than 16 MB"},
        {"--script " + bigScript, "larger than 64 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err;
        const std::string profile =
            c.args.find("--profile") == 0 ? "" : "--profile " + at + "p.db ";
        // Under a watchdog: a run that waits on the FIFO is killed (and fails here).
        EXPECT_EQ(RunGame("--headless --frames 2 " + profile + c.args, nullptr, &err,
                          "timeout -s KILL 30 "),
                  2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(d / "p.db"));
    }
    fs::remove_all(d);
}

// A signal ends the program wherever start-up is (reading files, opening the profile, the
// first scene), with the status the README gives and a profile that opens cleanly.
TEST(RobustCli, SignalsEndTheProgramAtAnyPointOfStartUp) {
    fs::path d = TempDir();
    const std::string profile = (d / "p.db").string();
    PastTutorial(profile);
    for (int delayMs : {0, 5, 15, 30, 60, 120}) {
        for (int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::to_string(delayMs) + " ms, " +
                         (sig == SIGINT ? "SIGINT" : "SIGTERM"));
            pid_t pid = ::fork();
            if (pid == 0) {
                int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execl(kGame.c_str(), kGame.c_str(), "--headless", "--seconds", "100000",
                        "--profile", profile.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(pid, sig);
            int st = WaitUpTo20s(pid);
            // Before the program installs its handlers (the loader's first instants) the signal
            // ends it as the shell reports it, 128 + the signal, too.
            const int status = WIFEXITED(st)     ? WEXITSTATUS(st)
                               : WIFSIGNALED(st) ? 128 + WTERMSIG(st)
                                                 : -1;
            EXPECT_EQ(status, 128 + sig);
            std::string notice;
            EXPECT_EQ(KeyValueStore::Open(profile, &notice)->GetInt("New_Guide"), 0);
            EXPECT_EQ(notice, "");
        }
    }
    fs::remove_all(d);
}
