#include "platform/store/store.h"

#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "platform/core/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
bool Check(sqlite3* db, int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Error(std::string(what) + ": " + sqlite3_errmsg(db));
    return false;
}

// Opens the file and checks that it is a readable store of ours.
sqlite3* TryOpen(const std::string& path, std::string* why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
    char* err = nullptr;
    rc = sqlite3_exec(db, setup, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        // A table of another shape, or pages that do not read back, mean damage.
        rc = sqlite3_exec(db, "SELECT key, value FROM prefs LIMIT 1; PRAGMA quick_check;", nullptr, nullptr, &err);
    }
    if (rc != SQLITE_OK) {
        *why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, std::string* notice) {
    std::string why;
    if (path != ":memory:") {
        std::error_code ec;
        fs::path p(path);
        if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    }
    sqlite3* db = TryOpen(path, &why);
    if (!db && path != ":memory:") {
        // Keep the damaged file (and its journal) for the player; start afresh.
        std::string aside;
        for (int n = 1;; ++n) {
            aside = path + ".damaged-" + std::to_string(n);
            if (!fs::exists(aside)) break;
        }
        std::error_code ec;
        fs::rename(path, aside, ec);
        for (const char* ext : {"-wal", "-shm"})
            if (fs::exists(path + ext)) fs::rename(path + ext, aside + ext, ec);
        std::string msg = "the profile " + path + " could not be read (" + why + "); it was moved to " + aside +
                          " and a new profile was started";
        if (ec) msg = "the profile " + path + " could not be read (" + why + ") nor moved aside (" + ec.message() + ")";
        Log::Error(msg);
        if (notice) *notice = msg;
        if (!ec) db = TryOpen(path, &why);
    }
    if (!db) {
        Log::Error("using a profile in memory: " + why);
        db = TryOpen(":memory:", &why);
        if (!db) throw std::runtime_error("cannot open any key-value store: " + why);
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, ":memory:"));
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, path));
}

KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
    Check(db_, sqlite3_prepare_v2(db_, "SELECT value, typeof(value) FROM prefs WHERE key = ?1", -1, &get_, nullptr),
          "prepare read");
    Check(db_, sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put_, nullptr),
          "prepare write");
    Check(db_, sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr), "prepare delete");
}

KeyValueStore::~KeyValueStore() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    sqlite3_close(db_);
}

std::optional<std::string> KeyValueStore::Read(const std::string& key, bool* isInt, long long* ival) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        *isInt = sqlite3_column_type(get_, 0) == SQLITE_INTEGER;
        *ival = sqlite3_column_int64(get_, 0);
        const unsigned char* t = sqlite3_column_text(get_, 0);
        out = t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    }
    sqlite3_reset(get_);
    return out;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    bool isInt = false;
    long long v = 0;
    return Read(key, &isInt, &v).has_value();
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    bool isInt = false;
    long long v = 0;
    auto r = Read(key, &isInt, &v);
    // A key stored as a string reads as the default, as a typed store would.
    if (!r || !isInt) return def;
    return static_cast<int>(v);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    bool isInt = false;
    long long v = 0;
    auto r = Read(key, &isInt, &v);
    if (!r || isInt) return def;
    return *r;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(put_, 2, value);
    Check(db_, sqlite3_step(put_), "write");
    sqlite3_reset(put_);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put_, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Check(db_, sqlite3_step(put_), "write");
    sqlite3_reset(put_);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Check(db_, sqlite3_step(del_), "delete");
    sqlite3_reset(del_);
}

void KeyValueStore::DeleteAll() { Exec("DELETE FROM prefs"); }

void KeyValueStore::Begin() {
    if (depth_++ == 0) {
        rollback_ = false;
        Exec("BEGIN IMMEDIATE");
    }
}

void KeyValueStore::End(bool commit) {
    if (depth_ == 0) return;
    if (!commit) rollback_ = true;
    if (--depth_ == 0) Exec(rollback_ ? "ROLLBACK" : "COMMIT");
}

void KeyValueStore::Exec(const char* sql) const {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("store: ") + (err ? err : "error"));
        sqlite3_free(err);
    }
}

namespace {
std::unique_ptr<KeyValueStore>& Current() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
}  // namespace

PrefsTransaction::PrefsTransaction() : store_(&PlayerPrefs::Store()), exceptions_(std::uncaught_exceptions()) {
    store_->Begin();
}

PrefsTransaction::~PrefsTransaction() {
    // Only the store that was current when the scope opened is closed, so a
    // profile swapped mid-scope (tests do) is never left inside a transaction.
    if (store_ == &PlayerPrefs::Store()) store_->End(std::uncaught_exceptions() == exceptions_);
}

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) { Current() = std::move(store); }

KeyValueStore& PlayerPrefs::Store() {
    auto& s = Current();
    if (!s) s = KeyValueStore::InMemory();
    return *s;
}

}  // namespace eng
