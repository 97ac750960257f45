/*
 * Keeps key/value preferences in one SQLite table and does its best to give the game a working
 * store whatever state the file is in. Open inspects an existing file before changing it, sorts it
 * by health, and then opens it for writing, copies it into memory, or rebuilds it from the rows
 * that still read. The resulting store runs its reads and writes through three prepared statements
 * that must be reset after each use. Nested transactions share one depth counter and one failure
 * flag, so only the outermost End commits or rolls back. PlayerPrefs holds the current store, and
 * PrefsTransaction ties a transaction on it to a scope.
 */
#include "platform/store/store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/utf8.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Each store takes the next number, so a store that replaces another has a different id even if it
// lands at the same address. PrefsTransaction relies on this to recognise the store it began on.
std::atomic<std::uint64_t> gNextStoreId{1};

// The value column has no declared type, so SQLite keeps an integer, real, text or blob as it was
// bound. Check compares existing files with this shape: a column changed here but not there would
// make every new file look damaged the next time it is opened.
const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

/// An open connection, closed when it goes out of scope unless released.
struct Conn {
    // SQLite usually hands back a connection even when opening fails. It carries the error text
    // and still has to be closed, so it is kept here in both cases; null means that not even the
    // handle could be allocated.
    sqlite3* db = nullptr;
    Conn() = default;
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    ~Conn() {
        if (db) sqlite3_close(db);
    }
    void Reset() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    // Passes ownership to the caller. The destructor then finds null and closes nothing, which
    // lets Open build a connection step by step and give it to the store only at the end.
    sqlite3* Release() {
        sqlite3* d = db;
        db = nullptr;
        return d;
    }
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// The text in err is allocated by SQLite and must go back through sqlite3_free, which accepts
// null. `why` is written only on failure, so a caller may run several statements in a row and find
// the first failure's text there.
bool RunSql(sqlite3* db, const char* sql, std::string* why) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && why) *why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

/// "file:" URI of a path, so that query parameters can be given whatever the
/// path holds.
std::string FileUri(const std::string& path, const char* query) {
    std::error_code ec;
    std::string abs = fs::absolute(path, ec).string();
    if (ec) abs = path;
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    // Every byte outside the short list is percent-encoded: a space (0x20) becomes %20, and a
    // question mark (0x3F) becomes %3F instead of starting the query part. The byte must be
    // unsigned, or those above 127 would give a negative index into hex.
    for (unsigned char c : abs) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + query;
}

// With immutable set, SQLite takes no locks and ignores any write-ahead log beside the file, so
// commits that exist only in that log are not seen. After a failure c may still hold a handle,
// from which the caller reads the reason.
bool OpenReadOnly(const std::string& path, bool immutable, Conn* c) {
    std::string uri = FileUri(path, immutable ? "?mode=ro&immutable=1" : "?mode=ro");
    return sqlite3_open_v2(uri.c_str(), &c->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
           SQLITE_OK;
}

/// Whether the program may write a file there: the system allows it and the
/// file (or folder) is not marked read-only, which is honoured for every user.
bool MayWritePath(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    // The mode bits are tested as well because access() succeeds for root whatever they say. A
    // file of mode 0444 opened by root passes the first test, but 0444 & 0222 is 0, so it counts
    // as read-only.
    return ::access(p.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

// Damaged means the content is wrong, and leads to a rebuild or a salvage of rows. Unopenable
// means SQLite could not read the file for another reason, such as a lock; such a file is never
// rebuilt. Empty is a valid database without any table yet.
enum class Health { Good, Empty, Damaged, Unopenable };

struct CheckResult {
    Health health = Health::Good;
    std::string why;
};

/// Reads the whole file through `db` without writing: the integrity check's own
/// answer, then the shape of the prefs table.
CheckResult Check(sqlite3* db) {
    CheckResult r;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr);
    std::vector<std::string> rows;
    // Starting from SQLITE_ROW lets the loop take its first step; a failed prepare skips the loop
    // and is handled by the test for SQLITE_DONE below. Only SQLITE_DONE proves that the answer
    // was read to its end.
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        rows.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        // The low byte is the primary result code; extended codes add detail above it. For example
        // 267 & 0xFF is 11, which is SQLITE_CORRUPT.
        int code = sqlite3_errcode(db) & 0xFF;
        r.health = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) ? Health::Damaged
                                                                     : Health::Unopenable;
        r.why = sqlite3_errmsg(db);
        return r;
    }
    if (rows.size() != 1 || rows[0] != "ok") {
        r.health = Health::Damaged;
        r.why = rows.empty() ? "integrity check gave no answer" : "integrity check: " + rows[0];
        return r;
    }
    struct Col {
        std::string name, type;
        int notnull, pk;
    };
    std::vector<Col> cols;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Names and types are lower-cased because SQLite ignores their case: a table declared with
        // KEY Text has the same shape as ours.
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            std::string s = t ? reinterpret_cast<const char*>(t) : "";
            for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return s;
        };
        cols.push_back({text(1), text(2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 5)});
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        r.health = Health::Damaged;
        r.why = sqlite3_errmsg(db);
        return r;
    }
    if (cols.empty()) {
        // No prefs table: a new file is fine, a database of something else is not ours to write.
        int tables = 0;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (tables == 0) {
            r.health = Health::Empty;
        } else {
            r.health = Health::Damaged;
            r.why = "it holds no prefs table";
        }
        return r;
    }
    // The pk column gives the position within the primary key counted from 1, or 0 for a column
    // outside it. The key must be the whole primary key, since INSERT OR REPLACE depends on its
    // uniqueness to overwrite the old value.
    bool shaped = cols.size() == 2 && cols[0].name == "key" && cols[0].type == "text" &&
                  cols[0].notnull && cols[0].pk == 1 && cols[1].name == "value" &&
                  cols[1].notnull && cols[1].pk == 0;
    if (!shaped) {
        r.health = Health::Damaged;
        r.why = "its prefs table is not of the expected shape";
    }
    return r;
}

/// What the file's length says. SQLite reads the missing end of a page cut short
/// as zeros: the integrity check passes while the last cells hold altered bytes.
/// Those rows are not to be trusted, the rest are.
struct Length {
    std::string why;                 // empty when the file is whole
    // This can be empty while `why` is set: when whole pages are missing, or when the cut page is
    // not a table leaf, no single row can be named.
    std::set<long long> distrusted;  // rowids of table cells that reach into the missing bytes
};

// Decodes SQLite's big-endian variable-length integer: seven bits from each of the first eight
// bytes, all eight from a ninth. The bytes 81 00 give 1, then (1 << 7) | 0 = 128, with *used = 2.
// If the bytes run out before the number ends, *used is 0 and the result means nothing.
long long Varint(const unsigned char* p, size_t avail, size_t* used) {
    long long v = 0;
    for (size_t i = 0; i < 9 && i < avail; ++i) {
        if (i == 8) {
            *used = 9;
            return (v << 8) | p[i];
        }
        v = (v << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80)) {
            *used = i + 1;
            return v;
        }
    }
    *used = 0;
    return 0;
}

// Compares the file's size with its page size. With pages of 4096 bytes, a file of 10000 holds 2
// whole pages and a tail of 1808, so 2288 bytes are missing. An empty `why` also comes back when
// the file cannot be examined at all, for instance when it is shorter than its 100-byte header;
// judging that is left to Check.
Length ExamineLength(const std::string& path) {
    Length out;
    std::error_code ec;
    auto size = static_cast<long long>(fs::file_size(path, ec));
    if (ec || size < 100) return out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char h[100];
    bool ok =
        std::fread(h, 1, sizeof h, f) == sizeof h && std::memcmp(h, "SQLite format 3", 16) == 0;
    long long pageSize = ok ? ((h[16] << 8) | h[17]) : 0;
    // The field has 16 bits, so the format writes the largest page size, 65536, as 1.
    if (pageSize == 1) pageSize = 65536;
    long long usable = pageSize - h[20];
    long long headerPages =
        (static_cast<long long>(h[28]) << 24) | (h[29] << 16) | (h[30] << 8) | h[31];
    // The page count in the header counts only if the change counter at 24 matches the copy at 92.
    // A writer that does not maintain the count leaves the two different, and the count may then
    // be stale.
    bool headerValid = std::memcmp(h + 24, h + 92, 4) == 0 && headerPages > 0;
    long long whole = pageSize > 0 ? size / pageSize : 0;
    long long tail = pageSize > 0 ? size % pageSize : 0;
    if (!ok || pageSize < 512 || (pageSize & (pageSize - 1))) {
        std::fclose(f);
        return out;
    }
    if (tail == 0) {
        std::error_code e2;
        // With a write-ahead log beside the file, the missing pages may still be waiting in it, so
        // a short main file proves nothing.
        if (headerValid && headerPages > whole && !fs::exists(path + "-wal", e2))
            out.why = "the file is " + std::to_string(headerPages - whole) +
                      " pages shorter than it says";
        std::fclose(f);
        return out;
    }
    out.why = "the file ends inside a page (" + std::to_string(pageSize - tail) +
              (pageSize - tail == 1 ? " byte" : " bytes") + " missing)";
    // The cut page: a table leaf's cells that reach past the end are the ones read wrong.
    std::vector<unsigned char> page(static_cast<size_t>(tail));
    ok = std::fseek(f, static_cast<long>(whole * pageSize), SEEK_SET) == 0 &&
         std::fread(page.data(), 1, page.size(), f) == page.size();
    std::fclose(f);
    size_t hdr = whole == 0 ? 100 : 0;  // page 1 starts after the file header
    // 0x0D marks a leaf page of a table, the only kind whose cells carry both a rowid and a row.
    // Its cell count is at hdr + 3, and the two-byte cell offsets start at hdr + 8, counted from
    // the start of the page.
    if (!ok || page.size() < hdr + 8 || page[hdr] != 0x0D) return out;
    size_t cells = (page[hdr + 3] << 8) | page[hdr + 4];
    for (size_t i = 0; i < cells; ++i) {
        size_t at = hdr + 8 + 2 * i;
        if (at + 2 > page.size()) break;
        size_t off = (page[at] << 8) | page[at + 1];
        if (off >= page.size()) continue;  // its first bytes are already gone: rowid unknown
        size_t a = 0, b = 0;
        long long payload = Varint(&page[off], page.size() - off, &a);
        if (!a) continue;
        long long rowid = Varint(&page[off + a], page.size() - off - a, &b);
        if (!b) continue;
        // Works out how much of the row lies in this page; the rest goes to overflow pages. With
        // usable = 4096, x is 4061. A payload of 5000 gives m = 489 and k = 489 + 4511 % 4092 =
        // 908, which fits, so local = 908 + 4 = 912, the 4 being the number of the first overflow
        // page.
        long long x = usable - 35, local = payload;
        if (payload > x) {
            long long m = ((usable - 12) * 32 / 255) - 23, k = m + ((payload - m) % (usable - 4));
            local = (k <= x ? k : m) + 4;
        }
        // In a tail of 1808 bytes, a cell at 1700 with two one-byte varints and 100 local bytes
        // ends at 1802 and is kept; with 110 it would end at 1812 and its rowid is distrusted.
        if (static_cast<long long>(off + a + b) + local > static_cast<long long>(page.size()))
            out.distrusted.insert(rowid);
    }
    return out;
}

/// Copies every row of `from`'s prefs table that still reads into `to`'s, in
/// rowid order so that of two rows with one key the later write wins. A page
/// that does not read is stepped over: the scan resumes at the first rowid past it.
int CarryRows(sqlite3* from, sqlite3* to, const std::set<long long>& distrusted, bool* skipped) {
    *skipped = false;
    sqlite3_stmt* put = nullptr;
    if (sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put,
                           nullptr) != SQLITE_OK)
        return 0;
    sqlite3_stmt* scan = nullptr;
    // A table without rowids makes this query fail to prepare. The plain query below then reads
    // the rows in the table's own order, but it cannot resume after an error, so the first one
    // ends the copy.
    bool byRowid = sqlite3_prepare_v2(
                       from, "SELECT rowid, key, value FROM prefs WHERE rowid >= ?1 ORDER BY rowid",
                       -1, &scan, nullptr) == SQLITE_OK;
    if (!byRowid && sqlite3_prepare_v2(from, "SELECT 0, key, value FROM prefs", -1, &scan,
                                       nullptr) != SQLITE_OK) {
        sqlite3_finalize(put);
        return 0;
    }
    int carried = 0;
    long long next = LLONG_MIN;  // the scan goes on at this rowid
    bool atEnd = false;
    // Reads the rows from rowid `start` on (only the first when `keep` is false);
    // true when a row was read or the scan reached the end without an error.
    auto run = [&](long long start, bool keep) {
        // Every run, probes included, shares this one statement; it must be reset before a new
        // start can be bound.
        sqlite3_reset(scan);
        if (byRowid) sqlite3_bind_int64(scan, 1, start);
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            if (!keep) return true;
            long long rowid = sqlite3_column_int64(scan, 0);
            // Adding 1 to the largest rowid would overflow, so that row ends the scan instead. For
            // any other row `next` moves on before the row is filtered, so a resumed scan never
            // returns to a row already seen, even one that was not copied.
            if (rowid == LLONG_MAX)
                atEnd = true;
            else
                next = rowid + 1;
            // The target table refuses null in both columns, so such a row could not be stored
            // anyway.
            if (sqlite3_column_type(scan, 1) == SQLITE_NULL ||
                sqlite3_column_type(scan, 2) == SQLITE_NULL)
                continue;
            if (byRowid && distrusted.count(rowid)) {
                *skipped = true;
                continue;
            }
            sqlite3_reset(put);
            // Binding the value itself keeps its storage type: an integer arrives as an integer
            // and a blob as a blob, with no trip through text.
            sqlite3_bind_value(put, 1, sqlite3_column_value(scan, 1));
            sqlite3_bind_value(put, 2, sqlite3_column_value(scan, 2));
            if (sqlite3_step(put) == SQLITE_DONE) ++carried;
            if (atEnd) break;
        }
        return rc == SQLITE_DONE || atEnd;
    };
    // Each round copies up to the next unreadable place and steps over it. The bound keeps a badly
    // broken file from holding the game up without end.
    for (int pages = 0; pages < 10000; ++pages) {
        if (run(next, true)) break;
        *skipped = true;
        if (!byRowid) break;
        // Find a start past the unreadable page: probe ever further, then narrow
        // down to the first start that reads, so no readable row is passed over.
        // (Rowids start at 1 unless a program chose others: the probes start there.)
        long long bad = std::max(next, 0LL), good = bad;
        // Suppose the scan fails at 100 and reads again from 151. The probes 101, 102, 104, 108,
        // 116 and 132 fail and 164 reads, so the search below narrows 100..164 to exactly 151. A
        // probe that finds no rows and no error counts as reading too.
        for (long long step = 1; step < (1LL << 62); step *= 2) {
            if (bad > LLONG_MAX - step) break;
            if (run(bad + step, false)) {
                good = bad + step;
                break;
            }
        }
        // No probe got through, so whatever follows is given up and the rows copied so far are the
        // result.
        if (good == bad) break;
        long long lo = bad, hi = good;  // lo fails, hi reads
        while (hi - lo > 1) {
            long long mid = lo + (hi - lo) / 2;
            if (run(mid, false))
                hi = mid;
            else
                lo = mid;
        }
        next = hi;
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(put);
    // Rows of one key (a table without its key) end as one: count what arrived.
    sqlite3_stmt* count = nullptr;
    if (carried &&
        sqlite3_prepare_v2(to, "SELECT count(*) FROM prefs", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        carried = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return carried;
}

/// Opens a checked file for reading and writing, durable at every commit.
bool OpenWritable(const std::string& path, Conn* c, std::string* why) {
    if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        *why = c->Error();
        return false;
    }
    // Waits up to two seconds for another connection's lock before giving up with a busy error.
    sqlite3_busy_timeout(c->db, 2000);
    // In WAL mode, synchronous=FULL syncs the log at each commit, so a finished write survives a
    // power cut. A database in memory accepts the same statements and keeps its own journal mode.
    std::string setup =
        std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; ") + kCreateTable + ";";
    return RunSql(c->db, setup.c_str(), why);
}

/// A store in memory holding a copy of `from` (all of it, or only the rows that read).
bool CopyToMemory(sqlite3* from, bool rowsOnly, const std::set<long long>& distrusted, Conn* mem,
                  int* carried) {
    if (sqlite3_open_v2(":memory:", &mem->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return false;
    // The backup copies whole pages in a single step, which suits only a sound source. The other
    // branch goes row by row and so can leave out what does not read. Only that branch sets
    // *carried.
    if (!rowsOnly) {
        sqlite3_backup* b = sqlite3_backup_init(mem->db, "main", from, "main");
        bool ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        sqlite3_backup_finish(b);
        return ok && RunSql(mem->db, kCreateTable, nullptr);
    }
    if (!RunSql(mem->db, kCreateTable, nullptr)) return false;
    bool skipped = false;
    *carried = from ? CarryRows(from, mem->db, distrusted, &skipped) : 0;
    return true;
}

// Tries .damaged-1, .damaged-2 and so on, so earlier copies are never overwritten. A name whose
// -wal file exists is passed over too, because the damaged file's own log is copied to that place.
// Empty means that no name was found.
std::string FreeAsideName(const std::string& path) {
    for (int n = 1; n < 100000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(aside, ec) && !ec && !fs::exists(aside + "-wal", ec)) return aside;
    }
    return {};
}

std::string RowCount(int n) {
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

}  // namespace

// Always returns a store. Where the profile cannot be used for writing, the store lives in memory:
// it still accepts writes, but they are lost when it closes. What went wrong goes to `notice`, or
// to the log when the caller gave none.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, std::string* notice) {
    auto make = [&](sqlite3* db, const std::string& p, bool ro, const std::string& msg) {
        if (!msg.empty()) {
            if (notice)
                *notice = msg;
            else
                Log::Error(msg);
        }
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, p, ro));
    };
    // The last resort: an empty store under the profile's path. It is marked read-only, which
    // keeps Committed from reporting changes that never reach the disk.
    auto memoryOnly = [&](const std::string& msg) {
        Conn mem;
        sqlite3_open_v2(":memory:", &mem.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        RunSql(mem.db, kCreateTable, nullptr);
        return make(mem.Release(), path, true, msg);
    };
    // Asking for memory outright is not a failure, so there is no notice and no read-only mark.
    if (path == ":memory:") {
        Conn mem;
        std::string why;
        OpenWritable(":memory:", &mem, &why);
        return make(mem.Release(), path, false, "");
    }

    std::error_code ec;
    fs::path p(path);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    bool exists = fs::exists(p, ec);
    if (ec)
        return memoryOnly("the profile " + path + " cannot be used (" + ec.message() +
                          "); progress will not be saved");
    if (!exists) {
        fs::create_directories(dir, ec);
        if (ec || !MayWritePath(dir))
            return memoryOnly("the profile " + path + " cannot be created (" +
                              (ec ? ec.message() : "its folder is read-only") +
                              "); progress will not be saved");
        Conn c;
        std::string why;
        if (!OpenWritable(path, &c, &why))
            return memoryOnly("the profile " + path + " cannot be created (" + why +
                              "); progress will not be saved");
        return make(c.Release(), path, false, "");
    }

    bool fileWritable = MayWritePath(p), dirWritable = MayWritePath(dir);
    // The folder counts as much as the file: SQLite creates its -wal and -shm files there, and a
    // rebuild creates, renames and removes files in it.
    bool writable = fileWritable && dirWritable;
    // Look before anything writes: a read-only connection neither converts the
    // journal nor checkpoints, so the file stays the bytes that were there.
    // Where nothing may be written, a file without a journal beside it is all
    // there is: read it as it stands, so that no journal file is made there.
    Conn ro;
    CheckResult check;
    if (!OpenReadOnly(path, !writable && !fs::exists(path + "-wal", ec), &ro)) {
        check = {Health::Unopenable, ro.Error()};
    } else {
        check = Check(ro.db);
    }
    if (check.health == Health::Unopenable && writable) {
        // A transaction cut short in a rollback journal must be undone before the file
        // reads: that is SQLite's own recovery to the last commit, and only a writer may.
        Conn rw;
        if (sqlite3_open_v2(path.c_str(), &rw.db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            CheckResult again = Check(rw.db);
            if (again.health != Health::Unopenable) {
                // After the swap `ro` holds the connection that could read the file, and the one
                // that failed is closed with this block. From here on `ro` may therefore be a
                // connection that is able to write.
                std::swap(ro.db, rw.db);
                check = again;
            }
        }
    }
    if (check.health == Health::Unopenable && !writable) {
        // A journal in a read-only folder cannot be opened: read the file as it stands.
        Conn frozen;
        if (OpenReadOnly(path, true, &frozen)) {
            CheckResult again = Check(frozen.db);
            if (again.health != Health::Unopenable) {
                std::swap(ro.db, frozen.db);
                check = again;
            }
        }
    }
    if (check.health == Health::Unopenable)
        return memoryOnly("the profile " + path + " cannot be opened (" + check.why +
                          "); progress will not be saved");
    // The length can turn a file that passed the check into a damaged one. If the check already
    // found damage its reason stays, but the distrusted rowids are still used when rows are
    // carried over.
    Length length = ExamineLength(path);
    if (check.health != Health::Damaged && !length.why.empty())
        check = {Health::Damaged, length.why};

    if (check.health != Health::Damaged) {
        if (writable) {
            ro.Reset();
            Conn c;
            std::string why;
            if (OpenWritable(path, &c, &why)) return make(c.Release(), path, false, "");
            return memoryOnly("the profile " + path + " cannot be written (" + why +
                              "); progress will not be saved");
        }
        Conn mem;
        int n = 0;
        // An empty database has no rows to back up, so it takes the row path, which only creates
        // the table.
        if (!CopyToMemory(ro.db, check.health == Health::Empty, {}, &mem, &n))
            return memoryOnly("the profile " + path +
                              " cannot be read into memory; progress will not be saved");
        return make(mem.Release(), path, true,
                    "the profile " + path + " is read-only (" +
                        (fileWritable ? "its folder" : "the file") +
                        "): the game plays with it, but progress will not be saved");
    }

    // Damaged. Without the right to write, the file stays as it is and the rows
    // that read are played from memory.
    if (!writable) {
        Conn mem;
        int n = 0;
        CopyToMemory(ro.db, true, length.distrusted, &mem, &n);
        return make(mem.Release(), path, true,
                    "the profile " + path + " is damaged (" + check.why + ") and read-only; " +
                        RowCount(n) + " that still read are used, but progress will not be saved");
    }

    // Keep the file exactly as it was, then build a new one beside it from the
    // rows that read and put it in place.
    std::string aside = FreeAsideName(path);
    // Holds the first failure. Each later step runs only while this is empty, so nothing replaces
    // the old file unless a full copy of it was kept.
    std::string problem;
    if (aside.empty()) problem = "no free name to keep a copy";
    if (problem.empty()) {
        // The write-ahead log is copied along with the file, since the latest commits may exist
        // only there.
        fs::copy_file(p, aside, ec);
        for (const char* ext : {"-wal", "-shm"})
            if (!ec && fs::exists(path + ext)) fs::copy_file(path + ext, aside + ext, ec);
        if (ec) problem = "cannot keep a copy: " + ec.message();
    }
    // The new file is built in the same folder so that the rename stays within one file system.
    std::string fresh = path + ".rebuild";
    int carried = 0;
    bool skipped = false;
    if (problem.empty()) {
        // What an interrupted rebuild left behind must go first: its rows would mix with the new
        // ones, and SQLite could apply its old journal to the new file.
        fs::remove(fresh, ec);
        fs::remove(fresh + "-journal", ec);
        // This connection keeps the default rollback journal instead of WAL, so after COMMIT and
        // closing, the whole database is in the one file that gets renamed. The single transaction
        // also saves a sync for every row.
        Conn nc;
        std::string why;
        bool ok = sqlite3_open_v2(fresh.c_str(), &nc.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr) == SQLITE_OK &&
                  RunSql(nc.db, "PRAGMA synchronous=FULL", &why) &&
                  RunSql(nc.db, kCreateTable, &why) && RunSql(nc.db, "BEGIN", &why);
        if (ok) carried = CarryRows(ro.db, nc.db, length.distrusted, &skipped);
        ok = ok && RunSql(nc.db, "COMMIT", &why);
        // `why` is still empty when the open itself failed, because no statement ran; the
        // connection then supplies the reason.
        if (!ok) problem = "cannot write a new profile: " + (why.empty() ? nc.Error() : why);
    }
    ro.Reset();
    if (problem.empty()) {
        // The old journal files belong to the old file (a copy of them is kept): a
        // new file must not meet them.
        for (const char* ext : {"-wal", "-shm", "-journal"}) fs::remove(path + ext, ec);
        fs::rename(fresh, p, ec);
        if (ec) problem = "cannot put the new profile in place: " + ec.message();
    }
    // The rebuild did not succeed, so the half-made file is removed and the profile is opened
    // again, read-only, to play its readable rows from memory. If even that fails, mem.db stays
    // null and the store starts empty.
    if (!problem.empty()) {
        fs::remove(fresh, ec);
        Conn again, mem;
        int n = 0;
        if (OpenReadOnly(path, false, &again))
            CopyToMemory(again.db, true, length.distrusted, &mem, &n);
        if (!mem.db)
            return memoryOnly("the profile " + path + " is damaged (" + check.why + "); " +
                              problem + "; progress will not be saved");
        return make(mem.Release(), path, true,
                    "the profile " + path + " is damaged (" + check.why + "); " + problem + "; " +
                        RowCount(n) + " that still read are used, but progress will not be saved");
    }
    Conn c;
    std::string why;
    if (!OpenWritable(path, &c, &why))
        return memoryOnly("the profile " + path + " was rebuilt but cannot be opened (" + why +
                          "); progress will not be saved");
    return make(c.Release(), path, false,
                "the profile " + path + " was damaged (" + check.why + "); a copy was kept as " +
                    aside + " and " + RowCount(carried) +
                    (skipped ? " that still read were" : " were") + " carried into a new profile");
}

KeyValueStore::KeyValueStore(sqlite3* db, std::string path, bool readOnly)
    : db_(db), path_(std::move(path)), readOnly_(readOnly), id_(gNextStoreId++) {
    // A statement that cannot be prepared stays null. Reads then find no key and return their
    // defaults, and MayWrite refuses the writes, so the game keeps running with the error in the
    // log.
    auto prepare = [&](const char* sql, sqlite3_stmt** st) {
        if (sqlite3_prepare_v2(db_, sql, -1, st, nullptr) != SQLITE_OK)
            Log::Error(std::string("store: ") + sqlite3_errmsg(db_));
    };
    prepare("SELECT value FROM prefs WHERE key = ?1", &get_);
    prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", &put_);
    prepare("DELETE FROM prefs WHERE key = ?1", &del_);
}

KeyValueStore::~KeyValueStore() {
    if (depth_ > 0) Log::Warning("store: closed inside a transaction; its changes were not saved");
    // The statements go before the connection, because sqlite3_close refuses to close while one of
    // them is alive. Closing rolls back a transaction that is still open.
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    sqlite3_close(db_);
}

namespace {
/// Looks `key` up; the statement stays on its row until the caller resets it.
bool Seek(sqlite3_stmt* get, const std::string& key) {
    // The caller must reset the statement even when nothing was found, after reading the columns
    // it needs; left on its row, it would hold a read lock on the database.
    if (!get) return false;
    sqlite3_reset(get);
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(get) == SQLITE_ROW;
}

long long Saturate(double d) {
    // Casting a double outside the range of long long is undefined, so the limits are tested
    // first. The literal rounds up to 2^63, the first value that does not fit, which is why the
    // test is >= and not >.
    if (d >= 9223372036854775807.0) return LLONG_MAX;
    if (d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}

/// The integer a stored value holds, if any.
std::optional<long long> AsInteger(sqlite3_stmt* st) {
    switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(st, 0);
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(st, 0);
            // A real counts only when it is whole: 3.0 gives 3, while 3.5 and infinity give
            // nothing.
            if (std::isfinite(d) && d == std::floor(d)) return Saturate(d);
            return std::nullopt;
        }
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string s = t ? t : "";
            size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
            if (a == std::string::npos) return std::nullopt;
            s = s.substr(a, b - a + 1);
            // std::from_chars does not accept a leading plus, so it is stepped over.
            const char* from = s.c_str() + (s[0] == '+' ? 1 : 0);
            const char* end = s.c_str() + s.size();
            long long v = 0;
            auto r = std::from_chars(from, end, v);
            if (r.ptr == end && r.ec == std::errc()) return v;
            // The text is all digits but too large: 99999999999999999999 becomes LLONG_MAX, and
            // with a minus LLONG_MIN.
            if (r.ptr == end && r.ec == std::errc::result_out_of_range)
                return s[0] == '-' ? LLONG_MIN : LLONG_MAX;
            char* stop = nullptr;
            // Catches whole numbers written as reals: from_chars stops at the e of "1e3", while
            // strtod reads 1000. "12.5" and "12 apples" still give nothing.
            double d = std::strtod(s.c_str(), &stop);
            if (stop == end && std::isfinite(d) && d == std::floor(d)) return Saturate(d);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

const char* TypeName(int t) {
    switch (t) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}
}  // namespace

void KeyValueStore::Complain(const std::string& key, const std::string& why) const {
    // Warns once per key, so a value read on every frame does not flood the log. A successful
    // write of the key, or DeleteAll, makes a new warning possible.
    if (!complained_.insert(key).second) return;
    Log::Warning(
        "profile: the value of \"" + SanitizeUtf8(key) + "\" " + why +
        "; the default is used, and the stored value is kept until the game writes this key");
}

bool KeyValueStore::HasKey(const std::string& key) const {
    bool found = Seek(get_, key);
    sqlite3_reset(get_);
    return found;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    if (!Seek(get_, key)) {
        sqlite3_reset(get_);
        return def;
    }
    // The value and its type must be read before the reset, which ends access to the row.
    std::optional<long long> v = AsInteger(get_);
    int type = sqlite3_column_type(get_, 0);
    sqlite3_reset(get_);
    if (!v) {
        Complain(key, std::string("is ") + TypeName(type) + " that holds no whole number");
        return def;
    }
    // Values beyond int stop at its limits instead of wrapping: 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<long long>(*v, INT_MIN, INT_MAX));
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    if (!Seek(get_, key)) {
        sqlite3_reset(get_);
        return def;
    }
    int type = sqlite3_column_type(get_, 0);
    std::string out;
    // Numbers are not turned into text: a key written with SetInt gives the default here, with a
    // warning. The length comes from sqlite3_column_bytes, so a zero byte inside the text does not
    // cut it short.
    if (type == SQLITE_TEXT) {
        const unsigned char* t = sqlite3_column_text(get_, 0);
        out.assign(reinterpret_cast<const char*>(t),
                   static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    if (type != SQLITE_TEXT) {
        Complain(key, std::string("is ") + TypeName(type) + ", not a text");
        return def;
    }
    return SanitizeUtf8(out);
}

bool KeyValueStore::MayWrite(const std::string& key) {
    // Once one write of a transaction has failed, the rest are refused. SQLite may already have
    // ended the transaction, and a later write would then be saved alone, leaving half an action
    // on disk.
    if (depth_ > 0 && txFailed_) {
        Log::Error("store: \"" + SanitizeUtf8(key) +
                   "\" not written: its transaction already failed");
        return false;
    }
    return put_ && del_;
}

void KeyValueStore::Wrote(const std::string& key, int rc, const char* what) {
    if (rc != SQLITE_DONE)
        Log::Error(std::string("store: ") + what + " \"" + SanitizeUtf8(key) +
                   "\": " + sqlite3_errmsg(db_));
    else
        complained_.erase(key);
    // Outside a transaction each write is its own commit and is reported here; inside one, End
    // reports once for all of them.
    if (rc == SQLITE_DONE && depth_ == 0) Committed();
    // SQLite ends a transaction by itself on some errors (a full disk): the writes
    // still to come must not land on their own.
    if (depth_ > 0 && !txFailed_ && (rc != SQLITE_DONE || sqlite3_get_autocommit(db_))) {
        txFailed_ = true;
        if (sqlite3_get_autocommit(db_))
            Log::Error("store: the transaction was rolled back; none of its changes are saved");
    }
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    if (!MayWrite(key)) return;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(put_, 2, value);
    int rc = sqlite3_step(put_);
    // The statement is reset before Wrote, which may run the commit callback; it is then ready
    // again should the callback lead back into the store.
    sqlite3_reset(put_);
    Wrote(key, rc, "write");
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (!MayWrite(key)) return;
    // Text is cleaned both here and in GetString, because rows that came from an existing file
    // never passed through this method.
    std::string clean = SanitizeUtf8(value);
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put_, 2, clean.data(), static_cast<int>(clean.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(put_);
    sqlite3_reset(put_);
    Wrote(key, rc, "write");
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (!MayWrite(key)) return;
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(del_);
    sqlite3_reset(del_);
    Wrote(key, rc, "delete");
}

void KeyValueStore::DeleteAll() {
    // The star is only a label for the log message, not a pattern of keys.
    if (!MayWrite("*")) return;
    bool ok = Exec("DELETE FROM prefs");
    complained_.clear();
    if (depth_ > 0 && (!ok || sqlite3_get_autocommit(db_))) txFailed_ = true;
    if (ok && depth_ == 0) Committed();
}

std::function<void()> KeyValueStore::onCommitted;

void KeyValueStore::Committed() const {
    // Only commits that reach a file are reported; stores in memory, chosen or fallen back to,
    // stay silent.
    if (!readOnly_ && path_ != ":memory:" && onCommitted) onCommitted();
}

void KeyValueStore::Begin() {
    // Only the outermost call starts a transaction; inner ones just count. The depth rises even if
    // BEGIN fails below, so every Begin needs its End.
    if (depth_++ > 0) return;
    rollback_ = false;
    txFailed_ = false;
    // Without a transaction the writes of the scope would land one by one: refuse them all.
    if (!Exec("BEGIN IMMEDIATE")) {
        txFailed_ = true;
        Log::Error("store: cannot start a transaction; this action's changes are not saved");
    }
}

bool KeyValueStore::End(bool commit) {
    if (depth_ == 0) return false;
    // A rollback asked for by an inner scope sticks until the outermost End. After Begin, Begin,
    // End(false), End(true), everything is rolled back and the last call returns false. An inner
    // End returns true even so; only the outermost result tells whether the changes were saved.
    if (!commit) rollback_ = true;
    if (--depth_ > 0) return true;
    // SQLite is back in autocommit mode if it ended the transaction by itself or if BEGIN failed;
    // a ROLLBACK would then only raise another error.
    bool inTx = !sqlite3_get_autocommit(db_);
    if (txFailed_ || rollback_) {
        if (inTx) Exec("ROLLBACK");
        return false;
    }
    if (!Exec("COMMIT")) {
        // A failed COMMIT, for example on a busy database, can leave the transaction open. It must
        // be ended, or the next BEGIN would fail.
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        Log::Error("store: a transaction could not be committed; none of its changes are saved");
        return false;
    }
    Committed();
    return true;
}

std::vector<StoreRow> KeyValueStore::Rows() const {
    std::vector<StoreRow> rows;
    sqlite3_stmt* st = nullptr;
    // A rewritten key gets a new, highest rowid from INSERT OR REPLACE, so the rows come in the
    // order of their last write.
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs ORDER BY rowid", -1, &st, nullptr) !=
        SQLITE_OK)
        return rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Types and bytes are given as stored, without the cleaning and conversion of the getters,
        // so that InMemoryWith can rebuild the same rows.
        StoreRow r;
        const unsigned char* k = sqlite3_column_text(st, 0);
        r.key = k ? reinterpret_cast<const char*>(k) : "";
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER:
                r.type = StoreRow::Type::Integer;
                r.integer = sqlite3_column_int64(st, 1);
                break;
            case SQLITE_FLOAT:
                r.type = StoreRow::Type::Real;
                r.real = sqlite3_column_double(st, 1);
                break;
            case SQLITE_BLOB: {
                r.type = StoreRow::Type::Blob;
                const void* b = sqlite3_column_blob(st, 1);
                r.bytes.assign(static_cast<const char*>(b),
                               static_cast<size_t>(sqlite3_column_bytes(st, 1)));
                break;
            }
            default: {
                r.type = StoreRow::Type::Text;
                const unsigned char* t = sqlite3_column_text(st, 1);
                r.bytes.assign(t ? reinterpret_cast<const char*>(t) : "",
                               static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            }
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemoryWith(const std::vector<StoreRow>& rows) {
    std::unique_ptr<KeyValueStore> s = InMemory();
    sqlite3_stmt* put = nullptr;
    if (sqlite3_prepare_v2(s->db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                           &put, nullptr) != SQLITE_OK)
        return s;
    // Rows go in one after another, so of two with the same key the later one stays. A reset keeps
    // old bindings, but each round binds both parameters anew.
    for (const StoreRow& r : rows) {
        sqlite3_bind_text(put, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_TRANSIENT);
        switch (r.type) {
            case StoreRow::Type::Integer:
                sqlite3_bind_int64(put, 2, r.integer);
                break;
            case StoreRow::Type::Real:
                sqlite3_bind_double(put, 2, r.real);
                break;
            case StoreRow::Type::Text:
                sqlite3_bind_text(put, 2, r.bytes.data(), static_cast<int>(r.bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            case StoreRow::Type::Blob:
                sqlite3_bind_blob(put, 2, r.bytes.data(), static_cast<int>(r.bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
        }
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    return s;
}

std::string KeyValueStore::Setting(const std::string& name) const {
    if (name.empty() || !std::all_of(name.begin(), name.end(),
                                     [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '_'; }))
        return {};
    sqlite3_stmt* st = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db_, ("PRAGMA " + name).c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(text);
    sqlite3_finalize(st);
    return value;
}

bool KeyValueStore::Exec(const char* sql) const {
    std::string why;
    if (RunSql(db_, sql, &why)) return true;
    Log::Error("store: " + why);
    return false;
}

namespace {
// A static inside a function is built on first use, so code that runs during static initialisation
// can already reach it.
std::unique_ptr<KeyValueStore>& Current() {
    static std::unique_ptr<KeyValueStore> s;
    return s;
}
}  // namespace

PrefsTransaction::PrefsTransaction()
    : storeId_(PlayerPrefs::Store().id()), exceptions_(std::uncaught_exceptions()) {
    PlayerPrefs::Store().Begin();
}

PrefsTransaction::~PrefsTransaction() {
    // Only the store that was current when the scope opened is closed: a profile
    // swapped mid-scope (tests do) ended that store's transaction with it, and the
    // new one never began one here.
    auto& s = Current();
    // Equal counts mean a normal exit, and commit. A higher count means an exception is passing
    // through this scope, and its changes are rolled back.
    if (s && s->id() == storeId_) s->End(std::uncaught_exceptions() == exceptions_);
}

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
    // The previous store is destroyed here: its connection closes, changes in an open transaction
    // are lost, and references obtained from Store() become invalid. Passing null makes the next
    // Store() call create an empty one in memory.
    Current() = std::move(store);
}

KeyValueStore& PlayerPrefs::Store() {
    auto& s = Current();
    // Before any Use the preferences live in a store in memory, created on demand; what is written
    // there is gone once Use puts another store in its place.
    if (!s) s = KeyValueStore::InMemory();
    return *s;
}

}  // namespace eng
