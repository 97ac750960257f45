#pragma once
// The persistent key-value store: one SQLite file per profile, table
// prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL), integers stored as
// INTEGER and strings as TEXT. Every write is committed before the call
// returns, or with its transaction.
//
// A file is checked before anything writes to it. One that fails the check, or
// whose prefs table is not of the shape above, is copied aside byte for byte
// ("<path>.damaged-<n>") and every row that still reads is carried into a new
// profile. A healthy file that may not be written (the file or its folder is
// read-only) is played from a copy in memory: nothing is saved.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

/// One row of a store as SQLite holds it, for copying a profile's contents
/// elsewhere (a recording of a run carries the rows it started from).
struct StoreRow {
    enum class Type { Integer, Real, Text, Blob };
    std::string key;
    Type type = Type::Integer;
    long long integer = 0;
    double real = 0;
    std::string bytes;  // Text and Blob
    bool operator==(const StoreRow&) const = default;
};

class KeyValueStore {
public:
    /// Opens (or creates) the store at `path`; ":memory:" gives a store for tests.
    /// Never throws. When the file was damaged, read-only or could not be used,
    /// `notice` receives the one message that says what happened (without a
    /// `notice` it is logged instead).
    static std::unique_ptr<KeyValueStore> Open(const std::string& path,
                                               std::string* notice = nullptr);
    static std::unique_ptr<KeyValueStore> InMemory() { return Open(":memory:"); }
    /// A store in memory holding exactly these rows (nothing is ever saved).
    static std::unique_ptr<KeyValueStore> InMemoryWith(const std::vector<StoreRow>& rows);
    /// Every row, in the order they were first written, with the type SQLite keeps.
    std::vector<StoreRow> Rows() const;
    ~KeyValueStore();

    bool HasKey(const std::string& key) const;
    /// The value as an int: integers, and reals or texts that hold an integer, saturated
    /// to the int range. A value that is no integer gives `defaultValue` (logged once)
    /// and stays in the file until the key is written.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The value as text, made valid UTF-8; a value that is no text gives `defaultValue`.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// The file this profile came from (":memory:" for a store made in memory).
    const std::string& path() const { return path_; }
    /// True when writes stay in memory: the file could not be written.
    bool readOnly() const { return readOnly_; }
    /// What a setting of this store's connection reads ("synchronous", "journal_mode"), as
    /// SQLite prints it: how durable a commit is can be checked. Empty for a name that is
    /// not a plain word, or one that reads nothing.
    std::string Setting(const std::string& name) const;
    /// Identifies this store among all opened in the run (a transaction scope uses it
    /// to tell whether the profile was swapped under it).
    std::uint64_t id() const { return id_; }

    /// Opens a transaction; nested calls join the outer one. Writes made until the
    /// matching End() are committed together (all or nothing on a crash).
    void Begin();
    /// Closes one level; the outermost commits, or rolls back when `commit` was false
    /// at any level. Returns false when the outermost level could not commit.
    bool End(bool commit = true);
    bool InTransaction() const { return depth_ > 0; }

    /// Called after every change that reached the file: each committed transaction,
    /// and each write made outside one (the web build copies the file on from there).
    static std::function<void()> onCommitted;

private:
    KeyValueStore(sqlite3* db, std::string path, bool readOnly);
    bool Exec(const char* sql) const;
    bool MayWrite(const std::string& key);
    void Wrote(const std::string& key, int rc, const char* what);
    void Complain(const std::string& key, const std::string& why) const;
    void Committed() const;
    sqlite3* db_;
    std::string path_;
    bool readOnly_;
    std::uint64_t id_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    int depth_ = 0;
    bool rollback_ = false;
    bool txFailed_ = false;  // the open transaction can no longer commit all of its writes
    mutable std::set<std::string> complained_;  // keys whose unreadable value was logged
};

/// The game's profile: a process-wide store, opened by the program at start
/// (an in-memory one until then).
class PlayerPrefs {
public:
    static void Use(std::unique_ptr<KeyValueStore> store);
    static KeyValueStore& Store();
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static int GetInt(const std::string& key, int def = 0) { return Store().GetInt(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Store().GetString(key, def);
    }
    static void SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
    static void SetString(const std::string& key, const std::string& v) {
        Store().SetString(key, v);
    }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
};

/// One player action that changes several keys (a grant, a purchase, a fee, a
/// prize): every write inside the scope lands in one store transaction, committed
/// when the outermost scope ends. A scope left by an exception rolls back.
///     { eng::PrefsTransaction tx; AddCoins(...); SetInt("GetBonus", 1); }
class PrefsTransaction {
public:
    PrefsTransaction();
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

private:
    std::uint64_t storeId_;
    int exceptions_;
};

}  // namespace eng
