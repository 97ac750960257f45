// Profiles as players' machines leave them: damaged, odd, read-only or
// interrupted. None may lose a value that still reads, split it, or fake one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/core/log.h"
#include "platform/store/store.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
using Rows = std::map<std::string, std::string>;  // key -> value as SQLite prints it

// Runs the statements on a connection of its own, closed before returning, so nothing stays locked
// when the store opens the file. It returns void because ASSERT_EQ needs that. On success err
// stays null, which sqlite3_free accepts.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// key -> value of every row a plain query returns (rowid order; later rows win).
Rows Dump(const std::string& path, const std::string& where = "") {
    Rows out;
    sqlite3* db = nullptr;
    // Read-only mode without the create flag means a missing file stays missing; the caller gets
    // an empty map.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    // SQLite converts numbers when asked for text, so an integer 500 becomes "500". The loop ends
    // at the first result that is no row, so an error midway leaves the rows found before it, and
    // a file that is no database gives an empty map.
    std::string q = "SELECT key, value FROM prefs " + where + " ORDER BY rowid";
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The rows of a damaged file that a lookup by rowid still finds: what may be carried.
Rows ReadableByRowid(const std::string& path, int maxRowid) {
    // One query per rowid finds its row through the table's tree, so a bad page costs just the
    // rows that depend on it. A single scan would stop at the first bad page and miss good rows
    // behind it.
    Rows all;
    for (int r = 1; r <= maxRowid; ++r)
        for (auto& kv : Dump(path, "WHERE rowid = " + std::to_string(r))) all.insert(kv);
    return all;
}

// A file that can't be opened gives an empty string, which the tests use to tell that there is no
// -wal file.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// An 800-row profile as the game writes one: the coins first, then mission flags.
void MakeProfile(const std::string& path) {
    // `value` has no declared type, so 500 is stored as an integer and 'True' as text. Three rows
    // here and 797 below make rowids 1 to 800, with the coins at rowid 1.
    std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); BEGIN;"
        "INSERT INTO prefs VALUES('Coin_Count', 500), ('New_Guide', 0), ('User_Name', 'Zoë');";
    for (int i = 1; i <= 797; ++i)
        sql += "INSERT INTO prefs VALUES('Mission_" + std::to_string(i) + "', 'True');";
    Sql(path, sql + "COMMIT;");
}

// `make` writes the file at `path` before the store opens it. With both flags false the store must
// open the file in place and say nothing. `check` may be null, and it is not called for read-only
// rows, which share one set of checks in the loop.
struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool damaged;   // copied aside and rebuilt
    bool readOnly;  // played from memory
    std::function<void(KeyValueStore& s, const Rows& original, const std::string& path)> check;
};

class DamagedProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // Off silences the output, but Log::last() is still expected to hold the latest text,
        // which the "wrong types" row reads.
        Log::SetLevel(Log::Level::Off);
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("swish-damage-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The error code overload keeps a missing folder from throwing, as on the first call,
        // before "f" exists.
        std::error_code ec;
        // A case may have taken write permission from the folder, and files can't be deleted from
        // it until the owner has that back.
        fs::permissions(dir_ / "f", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};
}  // namespace

// Each row goes the same way: build the file, record its rows and bytes, open the store, then
// compare the flags, the notice and the files with that record. What is particular to a row comes
// last, in its `check`, while the store is still open.
TEST_F(DamagedProfile, EachCaseKeepsTheFileAndEveryValueThatStillReads) {
    const Case cases[] = {
        {"zeroed page",
         [](const std::string& p) {
             MakeProfile(p);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // With pages of 4096 bytes this is offset 12288, the start of the fourth page; the
             // write below covers that page and no other.
             f.seekp(3 * 4096);
             f << std::string(4096, '\0');
         },
         true, false,
         [](KeyValueStore& s, const Rows&, const std::string& p) {
             // The expected rows come from the copy kept aside, since the file at p is already the
             // rebuilt one.
             Rows readable = ReadableByRowid(p + ".damaged-1", 800);
             // The two bounds prove that the damage hit some rows and spared most. Without them,
             // two empty maps would pass the comparison below.
             ASSERT_GT(readable.size(), 500u);
             ASSERT_LT(readable.size(), 800u);
             EXPECT_EQ(Dump(p), readable);          // all that reads, and nothing else
             EXPECT_FALSE(s.HasKey("Coin_Count"));  // its page is the zeroed one
         }},
        {"truncated by one byte",
         [](const std::string& p) {
             MakeProfile(p);
             fs::resize_file(p, fs::file_size(p) - 1);
         },
         true, false,
         [](KeyValueStore& s, const Rows& original, const std::string& p) {
             // SQLite reads the missing byte as a zero: the one row that reached it is
             // not carried with a value it never had.
             Rows now = Dump(p);
             // `original` was read after the cut, so it still counts the row with the altered
             // value; the rebuilt file has one fewer.
             EXPECT_EQ(now.size(), original.size() - 1);
             for (auto& [k, v] : now) EXPECT_EQ(v, original.at(k)) << k;
             EXPECT_EQ(s.GetInt("Coin_Count"), 500);
         }},
        {"no primary key",
         [](const std::string& p) {
             // Without a primary key the table can hold 'Coin_Count' twice, as 500 in the first
             // row and 67 in the third, so the rebuild has to choose one.
             Sql(p,
                 "CREATE TABLE prefs(key, value); INSERT INTO prefs VALUES('Coin_Count', 500), "
                 "('User_Name', 'A'),"
                 "('Coin_Count', 67);");
         },
         true, false,
         [](KeyValueStore& s, const Rows&, const std::string& p) {
             EXPECT_EQ(s.GetInt("Coin_Count"), 67);  // the later write
             s.SetInt("Coin_Count", 80);
             // Dump uses its own connection while the store is still open, so this also shows that
             // a write reaches the file at once and not at closing.
             EXPECT_EQ(Dump(p), (Rows{{"Coin_Count", "80"}, {"User_Name", "A"}}));
             EXPECT_EQ(s.GetInt("Coin_Count"), 80);
         }},
        {"not a database",
         [](const std::string& p) { std::ofstream(p) << "this is not a profile\n\x01\x02 at all"; },
         true, false,
         [](KeyValueStore& s, const Rows&, const std::string&) {
             // Nothing could be carried over, yet the store opens, just empty.
             EXPECT_FALSE(s.HasKey("Coin_Count"));
         }},
        {"wrong types",
         [](const std::string& p) {
             Sql(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); INSERT INTO "
                 "prefs VALUES"
                 "('Coin_Count', '500'), ('SR_Arcade', 1000.0), ('Cash_Count', ' 42 '), "
                 "('SR_NotMiss', 12.5),"
                 "('CD_Level', 'abc'), ('User_Name', 7), ('Ball_Red', x'54727565'),"
                 "('Ball_Blue', CAST(x'41FF42' AS TEXT));");
         },
         false, false,
         [](KeyValueStore& s, const Rows&, const std::string& p) {
             // Whole numbers are accepted in other forms: the text '500', the real 1000.0 and the
             // padded ' 42 '. 12.5 is not cut to 12 but gives the caller's default, -1.
             EXPECT_EQ(s.GetInt("Coin_Count"), 500);
             EXPECT_EQ(s.GetInt("SR_Arcade"), 1000);
             EXPECT_EQ(s.GetInt("Cash_Count"), 42);
             EXPECT_EQ(s.GetInt("SR_NotMiss", -1), -1);
             // Strings are stricter: neither an integer nor a blob is turned into text, so both
             // reads return their defaults.
             EXPECT_EQ(s.GetString("User_Name", "???"), "???");
             EXPECT_EQ(s.GetString("Ball_Red", "false"), "false");
             // The literal is split because a \x escape takes in all hex digits that follow, and B
             // is one.
             EXPECT_EQ(s.GetString("Ball_Blue"),
                       "A\xEF\xBF\xBD"
                       "B");  // a stray byte is replaced
             // An unreadable value is said once, and stays until the game writes the key.
             EXPECT_EQ(s.GetInt("CD_Level", 3), 3);
             EXPECT_NE(Log::last().find("CD_Level"), std::string::npos);
             // The marker becomes the latest log text. If the second read of the same bad key
             // warned again, last() would no longer return it.
             Log::Warning("marker");
             EXPECT_EQ(s.GetInt("CD_Level", 3), 3);
             EXPECT_EQ(Log::last(), "marker");
             // Reading a bad value must not replace it with the default in the file.
             EXPECT_EQ(Dump(p).at("CD_Level"), "abc");
             s.SetInt("CD_Level", 2);
             EXPECT_EQ(Dump(p).at("CD_Level"), "2");
         }},
        {"huge values",
         [](const std::string& p) {
             Sql(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); INSERT INTO "
                 "prefs VALUES"
                 "('a', 1e30), ('b', 2147483648), ('c', 9223372036854775807), ('d', "
                 "'99999999999999999999'),"
                 "('e', -1e30), ('f', -2147483649), ('g', '-2147483648');");
         },
         false, false,
         [](KeyValueStore& s, const Rows&, const std::string&) {
             // Values too large for an int stop at the limit. 2147483648 is one more than INT_MAX
             // and could turn negative in a plain conversion; 'd' is too long even for 64 bits.
             for (const char* k : {"a", "b", "c", "d"}) EXPECT_EQ(s.GetInt(k), INT_MAX) << k;
             // 'f' is one below INT_MIN and is clamped, while 'g' is exactly INT_MIN and simply
             // fits.
             for (const char* k : {"e", "f", "g"}) EXPECT_EQ(s.GetInt(k), INT_MIN) << k;
         }},
        {"read-only file",
         [](const std::string& p) {
             MakeProfile(p);
             // This replaces the permissions instead of adding to them, so no write bit is left.
             // The bits do not bind root, so the case counts on an ordinary user.
             fs::permissions(
                 p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, true, nullptr},
        {"read-only folder",
         [](const std::string& p) {
             MakeProfile(p);
             Sql(p, "PRAGMA journal_mode=WAL");  // would need journal files beside it
             // The file itself stays writable, but without write permission on the folder nothing
             // can be created beside it.
             fs::permissions(fs::path(p).parent_path(),
                             fs::perms::owner_read | fs::perms::owner_exec);
         },
         false, true, nullptr},
        {"left-over WAL and SHM",
         [](const std::string& p) {
             // The store must be opened and killed in a child process: SIGKILL runs no
             // destructors, whereas a normal close of the last connection would merge the WAL into
             // the file and delete it.
             pid_t pid = ::fork();
             if (pid == 0) {
                 auto s = KeyValueStore::Open(p);
                 s->SetInt("Coin_Count", 500);
                 s->SetString("User_Name", "Zoë");
                 ::kill(::getpid(), SIGKILL);  // no close, no checkpoint
             }
             ::waitpid(pid, nullptr, 0);
             // Makes sure the kill really left both files; otherwise the case would pass on a file
             // that was closed normally.
             ASSERT_TRUE(fs::exists(p + "-wal") && fs::exists(p + "-shm"));
         },
         false, false,
         [](KeyValueStore& s, const Rows&, const std::string&) {
             EXPECT_EQ(s.GetInt("Coin_Count"), 500);
             EXPECT_EQ(s.GetString("User_Name"), "Zoë");
         }},
        {"left-over rollback journal",
         [](const std::string& p) {
             // The file and its journal as a writer killed inside a transaction leaves them.
             // A small cache makes SQLite write changed pages into the file mid-transaction.
             const std::string src = p + ".src";
             MakeProfile(src);
             sqlite3* db = nullptr;
             sqlite3_open(src.c_str(), &db);
             sqlite3_exec(db,
                          "PRAGMA cache_size = 2; BEGIN; UPDATE prefs SET value = 900 WHERE key = "
                          "'Coin_Count';"
                          "UPDATE prefs SET value = 'False';",
                          nullptr, nullptr, nullptr);
             // Both copies have to be made while the transaction is open, because the rollback
             // below restores the source and removes its journal. The journal copy is named after
             // p, which is how SQLite finds it when p is opened.
             fs::copy_file(src, p);
             fs::copy_file(src + "-journal", p + "-journal");
             sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             fs::remove(src);
         },
         false, false,
         [](KeyValueStore& s, const Rows&, const std::string&) {
             EXPECT_EQ(s.GetInt("Coin_Count"), 500);  // the last commit, not the cut-off change
             // The second UPDATE set all rows to 'False', so this shows that the whole transaction
             // is undone and not just the change to the coins.
             EXPECT_EQ(s.GetString("Mission_400"), "True");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, including a folder without write permission and a
        // ".damaged-1" file that would shift the numbering.
        TearDown();
        // Cases that change permissions do so on this inner folder; dir_ above it stays writable,
        // so TearDown can remove it.
        fs::path folder = dir_ / "f";
        fs::create_directories(folder);
        const std::string path = (folder / "profile.db").string();
        c.make(path);
        // Recorded after `make` and before Open, so these describe the file as the store will find
        // it.
        const Rows original = Dump(path);
        const std::string bytes = Bytes(path), walBytes = Bytes(path + "-wal");
        const size_t filesBefore = std::distance(fs::directory_iterator(folder), {});

        std::string notice;
        auto s = KeyValueStore::Open(path, &notice);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->readOnly(), c.readOnly);
        // The player is told something exactly when the file was rebuilt or will not be written; a
        // sound profile opens silently.
        EXPECT_EQ(notice.empty(), !c.damaged && !c.readOnly) << notice;
        if (c.damaged) {
            // Kept exactly as it was, and the player is told how much came over.
            EXPECT_EQ(Bytes(path + ".damaged-1"), bytes);
            if (!walBytes.empty()) EXPECT_EQ(Bytes(path + ".damaged-1-wal"), walBytes);
            EXPECT_NE(notice.find(".damaged-1"), std::string::npos) << notice;
            // The count in the notice is compared with the rows really in the new file. The
            // leading space in the search keeps " 99 rows" from matching inside "799 rows".
            const size_t carried = Dump(path).size();
            EXPECT_NE(
                notice.find(" " + std::to_string(carried) + (carried == 1 ? " row" : " rows")),
                std::string::npos)
                << notice;
            // A sound database answers integrity_check with the single row "ok", so the rebuilt
            // file is proved whole, not merely readable.
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
            sqlite3_finalize(st);
            sqlite3_close(db);
        } else {
            EXPECT_FALSE(fs::exists(path + ".damaged-1"));
        }
        if (c.readOnly) {
            EXPECT_NE(notice.find("will not be saved"), std::string::npos) << notice;
            EXPECT_EQ(s->GetInt("Coin_Count"), 500);
            EXPECT_EQ(s->GetString("User_Name"), "Zoë");
            s->SetInt("Coin_Count", 567);  // the game plays on...
            EXPECT_EQ(s->GetInt("Coin_Count"), 567);
            // The store is closed before the bytes are compared, so a write made at closing would
            // be caught too.
            s.reset();
            EXPECT_EQ(Bytes(path), bytes);  // ...and nothing was written
            // An unchanged count means no journal, WAL or copy was left in the folder.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}),
                      static_cast<long>(filesBefore));
        } else if (c.check) {
            c.check(*s, original, path);
        }
    }
}

TEST_F(DamagedProfile, ASecondDamagedFileIsKeptBesideTheFirst) {
    fs::create_directories(dir_);
    const std::string path = (dir_ / "profile.db").string();
    std::ofstream(path) << "junk one";
    // The returned store is a temporary, closed at the end of this statement, so nothing holds the
    // file when it is overwritten next. This first Open moves "junk one" to ".damaged-1" and
    // leaves a working profile in its place.
    KeyValueStore::Open(path)->SetInt("Coin_Count", 5);
    std::ofstream(path, std::ios::trunc) << "junk two, longer";
    std::string notice;
    auto s = KeyValueStore::Open(path, &notice);
    // The first copy is unchanged: the second rescue takes the next number instead of overwriting
    // it.
    EXPECT_EQ(Bytes(path + ".damaged-1"), "junk one");
    EXPECT_EQ(Bytes(path + ".damaged-2"), "junk two, longer");
    EXPECT_NE(notice.find(".damaged-2"), std::string::npos) << notice;
}
