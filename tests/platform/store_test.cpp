#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetLevel(Log::Level::Off);
        dir_ = fs::temp_directory_path() /
               ("swish-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "profile.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string path_;
};
}  // namespace

TEST(Store, TypedValuesDefaultsAndDeletion) {
    auto s = KeyValueStore::InMemory();
    EXPECT_FALSE(s->HasKey("Coin_Count"));
    EXPECT_EQ(s->GetInt("Coin_Count", 7), 7);
    s->SetInt("Coin_Count", -20);
    s->SetString("User_Name", "Zoë 'O'; DROP TABLE prefs;--");
    EXPECT_EQ(s->GetInt("Coin_Count"), -20);
    EXPECT_EQ(s->GetString("User_Name"), "Zoë 'O'; DROP TABLE prefs;--");
    // A key read with the other type answers the default, as a typed store does.
    EXPECT_EQ(s->GetString("Coin_Count", "none"), "none");
    EXPECT_EQ(s->GetInt("User_Name", 3), 3);
    s->SetInt("User_Name", 5);  // a write replaces the value and its type
    EXPECT_EQ(s->GetInt("User_Name"), 5);
    s->DeleteKey("User_Name");
    EXPECT_FALSE(s->HasKey("User_Name"));
    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("Coin_Count"));
}

TEST_F(StoreFile, AWriteSurvivesTheWriterBeingKilled) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto s = KeyValueStore::Open(path_);
        s->SetInt("Coin_Count", 1234);
        s->SetString("User_Name", "kill test");
        ::kill(::getpid(), SIGKILL);  // no destructor, no close
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto s = KeyValueStore::Open(path_);
    EXPECT_EQ(s->path(), path_);
    EXPECT_EQ(s->GetInt("Coin_Count"), 1234);
    EXPECT_EQ(s->GetString("User_Name"), "kill test");
}

// A player action's writes land together: a nested scope joins the outer one,
// and a scope left by an exception leaves none of them.
TEST_F(StoreFile, TransactionCommitsTogetherAndRollsBackOnException) {
    PlayerPrefs::Use(KeyValueStore::Open(path_));
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Coin_Count", 500);
        {
            PrefsTransaction inner;
            PlayerPrefs::SetString("New_Guide", "1");
        }
        EXPECT_TRUE(PlayerPrefs::Store().InTransaction());
    }
    EXPECT_FALSE(PlayerPrefs::Store().InTransaction());
    try {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Coin_Count", 900);
        PlayerPrefs::SetString("New_Guide", "0");
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    PlayerPrefs::Use(KeyValueStore::InMemory());
    auto reopened = KeyValueStore::Open(path_);
    EXPECT_EQ(reopened->GetInt("Coin_Count"), 500);
    EXPECT_EQ(reopened->GetString("New_Guide"), "1");
}

// A scope whose inner part failed commits nothing; a profile swapped under an open
// scope is neither written by it nor left inside a transaction; a scope that cannot
// begin refuses its writes rather than letting them land one by one.
TEST_F(StoreFile, TransactionFailuresLeaveNoneOfTheAction) {
    PlayerPrefs::Use(KeyValueStore::Open(path_));
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Coin_Count", 100);
        try {
            PrefsTransaction inner;
            PlayerPrefs::SetInt("Cash_Count", 5);
            throw std::runtime_error("purchase failed");
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin_Count"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Cash_Count"));

    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Coin_Count", 7);
        PlayerPrefs::Use(KeyValueStore::InMemory());
        PlayerPrefs::SetInt("Other", 1);
    }
    EXPECT_FALSE(PlayerPrefs::Store().InTransaction());
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Other", 2);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Other"), 2);
    EXPECT_FALSE(KeyValueStore::Open(path_)->HasKey("Coin_Count"));

    // Another writer holds the file: the scope cannot begin.
    PlayerPrefs::Use(KeyValueStore::Open(path_));
    auto other = KeyValueStore::Open(path_);
    other->Begin();
    other->SetInt("Held", 1);
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Coin_Count", 9);
        PlayerPrefs::SetInt("New_Guide", 0);
    }
    EXPECT_TRUE(other->End());
    PlayerPrefs::Use(KeyValueStore::InMemory());
    auto after = KeyValueStore::Open(path_);
    EXPECT_EQ(after->GetInt("Held"), 1);
    EXPECT_FALSE(after->HasKey("Coin_Count"));
    EXPECT_FALSE(after->HasKey("New_Guide"));
}

// Every commit must reach the disk before the call returns (a power cut right after a
// purchase keeps it), however the profile came to be opened: made new, opened again, or
// rebuilt from a damaged file.
TEST_F(StoreFile, EveryWritableProfileCommitsDurably) {
    const struct {
        const char* name;
        void (*before)(const std::string& path);
    } cases[] = {
        {"new", [](const std::string&) {}},
        {"existing", [](const std::string& p) { KeyValueStore::Open(p)->SetInt("Coin_Count", 5); }},
        {"damaged", [](const std::string& p) { std::ofstream(p) << "this is not a profile"; }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.before(path_);
        std::string notice;
        auto s = KeyValueStore::Open(path_, &notice);
        ASSERT_FALSE(s->readOnly()) << c.name << ": " << notice;
        EXPECT_EQ(s->Setting("synchronous"), "2") << c.name;  // FULL
        EXPECT_EQ(s->Setting("journal_mode"), "wal") << c.name;
    }
    auto s = KeyValueStore::Open(path_);
    EXPECT_EQ(s->Setting("synchronous; DROP TABLE prefs"), "");
    EXPECT_EQ(s->Setting(""), "");
}

// The web build copies the profile on to the browser's storage after each change that
// reached the file: once per committed transaction and per write outside one, never
// for a rolled-back transaction, a read-only profile or a store in memory.
TEST_F(StoreFile, CommitsAreAnnouncedOncePerChangeThatReachedTheFile) {
    int announced = 0;
    KeyValueStore::onCommitted = [&] { ++announced; };
    {
        auto s = KeyValueStore::Open(path_);
        announced = 0;  // whatever opening wrote
        s->SetInt("a", 1);
        EXPECT_EQ(announced, 1);
        s->Begin();
        s->SetInt("b", 2);
        s->SetString("c", "x");
        s->Begin();  // a nested scope joins the outer one
        s->DeleteKey("a");
        s->End();
        EXPECT_EQ(announced, 1) << "nothing is announced before the outermost End";
        EXPECT_TRUE(s->End());
        EXPECT_EQ(announced, 2);
        s->Begin();
        s->SetInt("d", 4);
        EXPECT_FALSE(s->End(false));
        EXPECT_EQ(announced, 2) << "a rolled-back transaction changed nothing";
        s->DeleteAll();
        EXPECT_EQ(announced, 3);
    }
    auto mem = KeyValueStore::InMemory();
    mem->SetInt("a", 1);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto ro = KeyValueStore::Open((dir_ / "other.db").string());
    ASSERT_TRUE(ro->readOnly());
    ro->SetInt("a", 1);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(announced, 3) << "nothing reached a file";
    KeyValueStore::onCommitted = nullptr;
}
