#pragma once
// The persistent key-value store: one SQLite file per profile, table
// prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL), integers stored as
// INTEGER and strings as TEXT. Every write is committed before the call
// returns. A file that cannot be read is moved aside, never overwritten.
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    /// Opens (or creates) the store at `path`; ":memory:" gives a store for tests.
    /// A damaged file is renamed to "<path>.damaged-<n>" and a fresh store starts;
    /// `notice` then holds the message that was logged.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path, std::string* notice = nullptr);
    static std::unique_ptr<KeyValueStore> InMemory() { return Open(":memory:"); }
    ~KeyValueStore();

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::string& path() const { return path_; }

    /// Opens a transaction; nested calls join the outer one. Writes made until the
    /// matching End() are committed together (all or nothing on a crash).
    void Begin();
    /// Closes one level; the outermost commits, or rolls back when `commit` is false.
    void End(bool commit = true);
    bool InTransaction() const { return depth_ > 0; }

private:
    KeyValueStore(sqlite3* db, std::string path);
    struct Stmt;
    std::optional<std::string> Read(const std::string& key, bool* isInt, long long* ival) const;
    void Exec(const char* sql) const;
    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    int depth_ = 0;
    bool rollback_ = false;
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
    static void SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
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
    KeyValueStore* store_;
    int exceptions_;
};

}  // namespace eng
