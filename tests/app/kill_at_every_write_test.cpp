// A grant is one change of the profile: the game killed at any write of the run
// leaves all of it or none of it. strace's fault injection delivers SIGKILL on
// entry to the n-th call of each writing system call on the profile's files, for
// every n the run makes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/store.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
const char* kWriteCalls[] = {"write",     "pwrite64", "fsync", "fdatasync",
                             "ftruncate", "unlink",   "rename"};

std::string CallSet() {
    std::string s;
    for (const char* c : kWriteCalls) s += (s.empty() ? "" : ",") + std::string(c);
    return s;
}

int Shell(const std::string& cmd) {
    int st = std::system(cmd.c_str());
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
}

bool StraceWorks() {
    return Shell("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

struct Grant {
    const char* name;
    const char* args;                 // the run that makes the grant
    std::vector<std::string> keys;    // what the grant changes
    std::map<std::string, int> base;  // the profile before the run
};

std::map<std::string, int> Read(const std::string& path, const std::vector<std::string>& keys,
                                std::string* notice) {
    auto s = KeyValueStore::Open(path, notice);
    std::map<std::string, int> v;
    for (auto& k : keys) v[k] = s->HasKey(k) ? s->GetInt(k, -12345) : -1;
    return v;
}

std::string Show(const std::map<std::string, int>& v) {
    std::string s;
    for (auto& [k, x] : v) s += k + "=" + std::to_string(x) + " ";
    return s;
}
}  // namespace

TEST(KillAtEveryWrite, GrantsLandWhollyOrNotAtAll) {
    if (Shell("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "strace is not installed (tools/setup.sh installs it); the kill test cannot run";
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here (ptrace not permitted); the kill test cannot run";
    Log::SetLevel(Log::Level::Off);
    const std::string game = std::string(SWISH_BUILD_DIR) + "/swish";
    const Grant grants[] = {
        // The tutorial's coins and cash with its end, on a profile that has started once.
        {"tutorial",
         "--autoplay tutorial --bot-skill 1",
         {"Coin_Count", "Cash_Count", "New_Guide"},
         {{"Music", 1}, {"Audio", 1}}},
        // A game's record with its pay (Free Throw ends at the first miss of a poor bot).
        {"freethrow",
         "--autoplay freethrow --bot-skill 0",
         {"SR_FreeThrow", "Coin_Count"},
         {{"Music", 1}, {"Audio", 1}, {"New_Guide", 0}, {"Coin_Count", 30}}},
    };
    fs::path dir = fs::temp_directory_path() / ("swish-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Grant& g : grants) {
        SCOPED_TRACE(g.name);
        const std::string base = (dir / (std::string(g.name) + "-base.db")).string();
        {
            auto s = KeyValueStore::Open(base);
            for (auto& [k, v] : g.base) s->SetInt(k, v);
        }
        // Only the calls on the profile and its journals count (not the shared-memory index,
        // which SQLite rebuilds, nor the program's output).
        auto onProfile = [](const std::string& profile) {
            return " -P " + profile + " -P " + profile + "-wal -P " + profile + "-journal ";
        };
        auto runOn = [&](const std::string& profile, const std::string& strace) {
            fs::copy_file(base, profile, fs::copy_options::overwrite_existing);
            // (LeakSanitizer cannot run under ptrace: a sanitised game checks for leaks elsewhere.)
            return "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 strace -f -qq" +
                   onProfile(profile) + strace + " " + game + " --headless --seed 4 " + g.args +
                   " --profile " + profile + " >/dev/null 2>&1";
        };
        // The whole run once, counting its writing calls.
        const std::string ref = (dir / (std::string(g.name) + "-ref.db")).string();
        const std::string traceLog = (dir / (std::string(g.name) + ".trace")).string();
        ASSERT_EQ(Shell(runOn(ref, "-o " + traceLog + " -e trace=" + CallSet())), 0);
        std::map<std::string, int> calls;
        {
            std::ifstream in(traceLog);
            for (std::string line; std::getline(in, line);) {
                std::istringstream ls(line);
                std::string pid, call;
                ls >> pid >> call;
                call = call.substr(0, call.find('('));
                for (const char* c : kWriteCalls)
                    if (call == c) ++calls[call];
            }
        }
        std::string notice;
        const auto before = Read(base, g.keys, &notice);
        const auto after = Read(ref, g.keys, &notice);
        ASSERT_NE(before, after) << "the run granted nothing";

        struct Kill {
            std::string call;
            int n;
            std::string profile;
            int status = 0;
        };
        std::vector<Kill> kills;
        for (auto& [call, count] : calls)
            for (int n = 1; n <= count; ++n)
                kills.push_back(
                    {call, n,
                     (dir / (std::string(g.name) + "-" + call + "-" + std::to_string(n) + ".db"))
                         .string()});
        // Four runs at a time: the machine is shared.
        for (size_t i = 0; i < kills.size(); i += 4) {
            std::vector<std::thread> batch;
            for (size_t j = i; j < std::min(kills.size(), i + 4); ++j)
                batch.emplace_back([&, j] {
                    Kill& k = kills[j];
                    k.status = Shell(runOn(
                        k.profile, "-o /dev/null -e trace=" + k.call + " -e inject=" + k.call +
                                       ":signal=SIGKILL:when=" + std::to_string(k.n)));
                });
            for (auto& t : batch) t.join();
        }
        int killed = 0, sawBefore = 0, sawAfter = 0;
        for (auto& k : kills) {
            std::string where = k.call + " #" + std::to_string(k.n);
            if (k.status == 128 + SIGKILL) ++killed;
            std::string note;
            auto v = Read(k.profile, g.keys, &note);
            EXPECT_TRUE(note.empty()) << where << ": " << note;
            EXPECT_TRUE(v == before || v == after)
                << "killed at " << where << ": " << Show(v) << " is neither " << Show(before)
                << " nor " << Show(after);
            sawBefore += v == before;
            sawAfter += v == after;
        }
        // The kills did land, and on both sides of the grant.
        EXPECT_GT(kills.size(), 5u);
        EXPECT_GE(killed, static_cast<int>(kills.size()) * 9 / 10)
            << killed << " of " << kills.size();
        EXPECT_GT(sawBefore, 0);
        EXPECT_GT(sawAfter, 0);
    }
    fs::remove_all(dir);
}
