#include "platform/world/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/runtime/log.h"
#include "platform/world/file_identity.h"
#include "platform/world/private_files.h"
#include "platform/world/sqlite_handles.h"
#include "platform/runtime/std_gaps.h"
#include "platform/world/store_sharing.h"

namespace ruler::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kAsideSuffixes[] = {"-wal", "-shm", "-journal"};

// Type codes as stored on disk; never renumber.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

// Another process's commit takes milliseconds, a checkpoint or a first start a little more;
// the wait is bounded because the main thread may be the one waiting.
constexpr int kBusyTimeoutMs = 2000;
// How long a start waits for a store that another process holds before giving up on it.
constexpr auto kStartWait = std::chrono::milliseconds(3000);

// The waits in force; tests shorten them (Prefs::SetLockWaitsForTests).
std::atomic<int> busyTimeoutMs{kBusyTimeoutMs};
std::atomic<long long> startWaitMs{kStartWait.count()};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ivalue INTEGER, fvalue REAL, svalue TEXT)";

// Keys in log lines: control bytes escaped and long keys cut, so one failure stays one line.
std::string Printable(std::string_view key) {
    constexpr std::size_t kMax = 64;
    std::string out;
    for (std::size_t i = 0; i < key.size() && i < kMax; ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (key.size() > kMax) out += "...";
    return out;
}

// SQLite binds a null pointer as SQL NULL, so an empty view must still point somewhere.
const char* NonNull(std::string_view s) { return s.data() ? s.data() : ""; }

// Hands out a cached statement for one call and resets it however the call ends, so the
// next call finds it clean and no read transaction is left open.
class Use {
public:
    explicit Use(const StmtPtr& stmt) : stmt_(stmt.get()) {}
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// One open database with its cached statements. Members are destroyed in reverse order,
// so the statements are finalised before the database closes.
struct Connection {
    DbPtr db;
    StmtPtr get, set, remove, removeAll, all;
};

enum class OpenStatus { Ok, Corrupt, Busy, Unwritable };

struct Attempt {
    OpenStatus status = OpenStatus::Unwritable;
    std::string reason;
    std::unique_ptr<Connection> connection;
    int rc = SQLITE_OK;    // the failing result code
    int sysErrno = 0;      // the operating system's error behind it, when there is one
};

// A damaged or foreign file is moved aside; a store held by another process is waited for;
// anything else (permissions, disk) must leave the file alone.
OpenStatus Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // e.g. a "prefs" table with other columns
            return OpenStatus::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenStatus::Busy;
        default:
            return OpenStatus::Unwritable;
    }
}

Attempt Failed(sqlite3* db, int rc) {
    return {Classify(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), nullptr, rc, db ? sqlite3_system_errno(db) : 0};
}

// Runs a statement to completion; `firstValue` receives the first column of the first row.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    StmtPtr stmt(raw);
    bool first = true;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (first && firstValue) {
            const auto* text = sqlite3_column_text(raw, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Prepare(sqlite3* db, const char* sql, StmtPtr& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// The path SQLite is given for `file`: its folder resolved, so that a link can only be the
// file itself, which the store refuses to follow (SQLITE_OPEN_NOFOLLOW refuses a link
// anywhere in the path, and the folders are the user's to place where they like).
std::string OpenPath(const fs::path& file) {
    std::error_code ec;
    const fs::path folder = fs::canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    return (ec ? file : folder / file.filename()).string();
}

// Opens and checks one database; `file` empty means in memory. Locks held by another
// process are waited for up to `busyMs` per statement.
Attempt Connect(const fs::path& file, int busyMs = busyTimeoutMs.load()) {
    const bool inMemory = file.empty();
    if (!inMemory) CreatePrivateFile(file);  // its -wal and -shm files take its mode
    sqlite3* raw = nullptr;
    int rc = OpenSqlite(inMemory ? ":memory:" : OpenPath(file).c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
    auto connection = std::make_unique<Connection>();
    connection->db.reset(raw);
    if (rc != SQLITE_OK)
        return {OpenStatus::Unwritable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), nullptr, rc,
                raw ? sqlite3_system_errno(raw) : 0};
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_db_readonly(db, "main") == 1)
        return {OpenStatus::Unwritable, "the file is read-only", nullptr, SQLITE_READONLY, EACCES};
    sqlite3_busy_timeout(db, busyMs);
    // Until the file has passed its checks, closing must not checkpoint into it or delete
    // its log: a damaged store is moved aside exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));

    if (!inMemory) {
        // The first read of the file happens here, so this is where a non-database shows up.
        std::string mode;
        if ((rc = Exec(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Failed(db, rc);
        if (mode != "wal") Log::Debug("prefs: WAL mode unavailable here (journal mode '" + mode + "')");
        // A commit is synced before it returns, so a confirmed save survives a power cut
        // without waiting for a checkpoint that another process's read can hold up.
        if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Failed(db, rc);
        std::string check;
        if ((rc = Exec(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return Failed(db, rc);
        if (check != "ok") return {OpenStatus::Corrupt, "integrity check: " + check, nullptr};
    }
    if ((rc = Exec(db, kSchema)) != SQLITE_OK) return Failed(db, rc);

    Connection& c = *connection;
    if ((rc = Prepare(db, "SELECT type, ivalue, fvalue, svalue FROM prefs WHERE key = ?1", c.get)) ||
        (rc = Prepare(db,
                      "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)",
                      c.set)) ||
        (rc = Prepare(db, "DELETE FROM prefs WHERE key = ?1", c.remove)) ||
        (rc = Prepare(db, "DELETE FROM prefs", c.removeAll)) ||
        (rc = Prepare(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs ORDER BY key", c.all))) {
        return Failed(db, rc);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    sqlite3_busy_timeout(db, busyTimeoutMs.load());
    return {OpenStatus::Ok, {}, std::move(connection)};
}

// Connect, waiting up to kStartWait while another process holds the file. Some lock
// conflicts (a store being created or recovered) are reported at once rather than through
// the busy wait, so those are retried here.
Attempt ConnectWaiting(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startWaitMs.load());
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        Attempt attempt = Connect(file, static_cast<int>(std::max<long long>(left.count(), 1)));
        if (attempt.status != OpenStatus::Busy || std::chrono::steady_clock::now() >= deadline) return attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A "file:" address for sqlite3_open_v2, so that query options can follow the path.
std::string FileUri(const fs::path& file, std::string_view options) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?" + std::string(options);
}

// The file opened for reading only. Where even the side files cannot be made (a read-only
// folder), the file is read as it lies, without them.
DbPtr OpenForReading(const fs::path& file) {
    for (const char* options : {"mode=ro", "immutable=1"}) {
        sqlite3* raw = nullptr;
        const int rc = OpenSqlite(FileUri(OpenPath(file), options).c_str(), &raw,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW);
        DbPtr db(raw);
        if (rc != SQLITE_OK) continue;
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, busyTimeoutMs.load());
        // The first read shows whether the file can be read this way at all.
        if (Exec(raw, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK) return db;
    }
    return nullptr;
}

// Copies every row of `from`'s prefs table that can still be read into `to`, exactly as
// stored, and returns how many were copied. A damaged page loses only the rows on it: the
// rows are read in rowid order, and where reading fails, the scan resumes at the first
// rowid past the damage that can be reached again.
int Salvage(sqlite3* from, sqlite3* to) {
    StmtPtr scan, insert;
    if (Prepare(from, "SELECT rowid, key, type, ivalue, fvalue, svalue FROM prefs WHERE rowid > ?1 ORDER BY rowid",
                scan) != SQLITE_OK ||
        Prepare(to, "INSERT OR IGNORE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES (?1, ?2, ?3, ?4, ?5)",
                insert) != SQLITE_OK)
        return 0;
    using Rowid = sqlite3_int64;
    constexpr Rowid kLowest = std::numeric_limits<Rowid>::min();
    constexpr Rowid kHighest = std::numeric_limits<Rowid>::max();
    // Whether a scan starting past `after` can read its first row (or find none).
    const auto reachable = [&](Rowid after) {
        Use use(scan);
        sqlite3_bind_int64(use.get(), 1, after);
        const int rc = sqlite3_step(use.get());
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };

    int copied = 0;
    Exec(to, "BEGIN");
    Rowid after = kLowest;
    for (;;) {
        bool failed = false;
        {
            Use use(scan);
            sqlite3_bind_int64(use.get(), 1, after);
            int rc;
            while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
                sqlite3_stmt* row = use.get();
                after = sqlite3_column_int64(row, 0);
                if (sqlite3_column_type(row, 1) == SQLITE_NULL) continue;
                for (int i = 1; i <= 5; ++i) sqlite3_bind_value(insert.get(), i, sqlite3_column_value(row, i));
                if (sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_changes(to) > 0) ++copied;
                sqlite3_reset(insert.get());
            }
            failed = rc != SQLITE_DONE;
        }
        if (!failed || after == kHighest) break;
        // Past the damage: double the step until a scan can start again, then narrow down
        // to the first start that works, so no readable row beyond the damage is skipped.
        Rowid bad = after, good = kHighest;
        for (int k = 0; k < 62 && bad <= kHighest - (Rowid{1} << k); ++k) {
            const Rowid step = Rowid{1} << k;
            if (reachable(bad + step)) {
                good = bad + step;
                break;
            }
        }
        if (good == kHighest && !reachable(good)) break;
        Rowid lo = bad;
        while (good - lo > 1) {
            const Rowid mid = lo + (good - lo) / 2;
            if (reachable(mid)) good = mid;
            else lo = mid;
        }
        after = good;
    }
    Exec(to, "COMMIT");
    return copied;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames a damaged store and its side files to the first free prefs.sqlite3.corrupt-<N>,
// so nothing the user had is ever deleted and earlier damaged copies are not overwritten.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = Exists(aside);
        for (const char* suffix : kAsideSuffixes) taken = taken || Exists(WithSuffix(aside, suffix));
        if (taken) continue;

        std::error_code ec;
        fs::rename(file, aside, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        for (const char* suffix : kAsideSuffixes) {
            const fs::path side = WithSuffix(file, suffix);
            if (!Exists(side)) continue;
            fs::rename(side, WithSuffix(aside, suffix), ec);
            // A stale side file left in place would be replayed into the fresh store.
            if (ec) {
                error = ec.message();
                return std::nullopt;
            }
        }
        return aside;
    }
    error = "no free name to move it to";
    return std::nullopt;
}

// The store file and its log and log index as they were when the store opened them, to
// tell them from files put in their place later.
struct OpenFiles {
    fs::path file;
    std::optional<FileIdentity> store, wal, shm;
};

OpenFiles IdentifyFiles(const fs::path& file) {
    return {file, IdentityAt(file), IdentityAt(WithSuffix(file, "-wal")), IdentityAt(WithSuffix(file, "-shm"))};
}

// The whole process shares one store.
struct State {
    // Recursive: a read batch holds it while the reads inside take it again.
    std::recursive_mutex mutex;
    std::unique_ptr<Connection> connection;
    bool persistent = false;
    fs::path dataDir;
    OpenFiles files;  // of a persistent store
    int readBatchDepth = 0;
    bool readTransactionOpen = false;
    bool writeTransactionOpen = false;
    bool writeFailed = false;    // a write inside the open write transaction failed
    bool writesRefused = false;  // inside a write transaction that could not begin
    PrefsFailure lastFailure = PrefsFailure::None;
    unsigned conditionChanges = 0;
    PrefsCondition condition;
};

PrefsFailure FailureOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return PrefsFailure::Busy;
        case SQLITE_FULL:
            return PrefsFailure::Full;
        default:
            return PrefsFailure::WriteError;
    }
}

State& Shared() {
    static State state;
    return state;
}

void ResetLocked(State& s) {
    s.readTransactionOpen = false;  // closing the connection ends them
    s.writeTransactionOpen = false;
    s.connection.reset();
    s.persistent = false;
    s.dataDir.clear();
    s.files = {};
}

void OpenInMemoryLocked(State& s) {
    ResetLocked(s);
    Attempt attempt = Connect({});
    if (attempt.status == OpenStatus::Ok) {
        s.connection = std::move(attempt.connection);
    } else {
        Log::Debug("prefs: could not create the in-memory store: " + attempt.reason);
    }
}

// The user's terms for why `file` could not be opened for writing.
PrefsCondition::Reason ReasonFor(const fs::path& file, const Attempt& attempt) {
    using Reason = PrefsCondition::Reason;
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(file, ec);
    const bool exists = fs::exists(fs::status(file, ec));
    if (fs::is_symlink(link) && exists) return Reason::Link;
    if (fs::is_directory(link) || (fs::is_symlink(link) && !exists) || (exists && !fs::is_regular_file(fs::status(file, ec))))
        return Reason::NotAFile;
    if (attempt.status == OpenStatus::Busy) return Reason::Locked;
    if (!exists) return Reason::NoFolder;
    const int primary = attempt.rc & 0xff;
    if (primary == SQLITE_READONLY || attempt.sysErrno == EACCES || attempt.sysErrno == EPERM ||
        attempt.sysErrno == EROFS || primary == SQLITE_CANTOPEN)
        return Reason::ReadOnly;
    return Reason::Other;
}

// The store could not be written: the values live in memory for this run, starting from
// what the file still holds when it can be read. The log says so; the app tells the user.
// `source`, when given, is read in place of the file: the connection that still has it open.
void FallBackLocked(State& s, const fs::path& file, PrefsCondition::Reason reason, const std::string& detail,
                    sqlite3* source = nullptr) {
    OpenInMemoryLocked(s);
    PrefsCondition& c = s.condition;
    c.state = PrefsCondition::State::NotOpened;
    c.reason = reason;
    c.file = file;
    c.detail = detail;
    if (source && s.connection) {
        Salvage(source, s.connection->db.get());
        c.state = PrefsCondition::State::ReadOnlyCopy;
    } else if (reason != PrefsCondition::Reason::Locked && reason != PrefsCondition::Reason::NotAFile &&
               reason != PrefsCondition::Reason::Link && s.connection && !file.empty()) {
        if (const DbPtr copy = OpenForReading(file)) {
            Salvage(copy.get(), s.connection->db.get());
            c.state = PrefsCondition::State::ReadOnlyCopy;
        }
    }
    const std::string line =
        "prefs: warning: cannot store preferences in '" + file.parent_path().string() + "' (" + detail + "); " +
        (c.state == PrefsCondition::State::ReadOnlyCopy ? "using a read-only copy of what is stored; " : "") +
        "changes are kept in memory and lost at exit";
    Log::Debug(line);
}

// Prefs::Open, also used to open a file put in place of the one in use.
bool OpenLocked(State& s, const fs::path& dataDir) {
    using Reason = PrefsCondition::Reason;
    ResetLocked(s);
    s.condition = {};
    if (dataDir.empty()) {
        FallBackLocked(s, {}, Reason::NoFolder, "no data directory");
        return false;
    }
    const fs::path file = dataDir / kFileName;
    std::error_code ec;
    CreatePrivateDirectories(dataDir, ec);
    if (ec) {
        FallBackLocked(s, file, Reason::NoFolder, ec.message());
        return false;
    }
    Attempt attempt = ConnectWaiting(file);
    if (attempt.status == OpenStatus::Corrupt) {
        attempt.connection.reset();
        std::string error;
        const auto aside = MoveAside(file, error);
        if (!aside) {
            FallBackLocked(s, file, Reason::ReadOnly, "the store is damaged and could not be moved aside: " + error);
            return false;
        }
        const std::string damage = attempt.reason;
        attempt = ConnectWaiting(file);
        if (attempt.status == OpenStatus::Ok) {
            s.condition.damagedCopy = *aside;
            if (const DbPtr damaged = OpenForReading(*aside))
                s.condition.salvagedKeys = Salvage(damaged.get(), attempt.connection->db.get());
        }
        Log::Debug("prefs: '" + file.string() + "' was not a readable store (" + damage + "); moved it to '" +
                   aside->string() + "', started a fresh one and copied the " +
                   std::to_string(s.condition.salvagedKeys) + " keys that could still be read into it");
    }
    if (attempt.status != OpenStatus::Ok) {
        FallBackLocked(s, file, ReasonFor(file, attempt), attempt.reason);
        return false;
    }
    s.connection = std::move(attempt.connection);
    s.persistent = true;
    s.dataDir = dataDir;
    s.files = IdentifyFiles(file);
    s.condition.file = file;
    return true;
}

// Closes a connection whose file is no longer the one at its path. SQLite leaves the log of
// such a file in place, and whatever opens the path next would replay it into the file
// found there: so the log goes into the old file as far as it can, and the log and its
// index are then taken off the path, as long as they are still this connection's own.
void Retire(const OpenFiles& files, std::unique_ptr<Connection> old) {
    if (old) sqlite3_wal_checkpoint_v2(old->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const fs::path wal = WithSuffix(files.file, "-wal"), shm = WithSuffix(files.file, "-shm");
    const bool walOwn = files.wal && IdentityAt(wal) == files.wal;
    const bool shmOwn = files.shm && IdentityAt(shm) == files.shm;
    old.reset();
    std::error_code ec;
    if (walOwn) fs::remove(wal, ec);
    if (shmOwn) fs::remove(shm, ec);
}

// Before a write: the file the store has open must still be the one at its path, or the
// write would be confirmed into a file nobody will read again. A file removed (or its
// folder) leaves the run on a copy in memory of what it held, as for a store that cannot
// be written; a file replaced by another (a backup put back) is opened in its place.
void FollowTheFileLocked(State& s) {
    if (!s.persistent || !s.connection || s.writeTransactionOpen || !s.files.store) return;
    const std::optional<FileIdentity> now = IdentityAt(s.files.file);
    if (now && now == s.files.store) return;
    const OpenFiles files = s.files;
    const fs::path dataDir = s.dataDir;
    std::unique_ptr<Connection> old = std::move(s.connection);
    if (!now) {
        FallBackLocked(s, files.file, PrefsCondition::Reason::Removed, "it was removed while in use", old->db.get());
        Retire(files, std::move(old));
        ++s.conditionChanges;
        return;
    }
    Log::Debug("prefs: '" + files.file.string() + "' was replaced by another file while in use; opening that one");
    Retire(files, std::move(old));
    OpenLocked(s, dataDir);
    if (s.condition.state != PrefsCondition::State::Kept || !s.condition.damagedCopy.empty()) ++s.conditionChanges;
}

// Use before Open (or after Close) still works, in memory, and says how to fix it.
Connection* EnsureOpenLocked(State& s) {
    if (!s.connection) {
        Log::Debug("prefs: used before Prefs::Open; keeping values in memory only (call Prefs::Open at start-up)");
        OpenInMemoryLocked(s);
    }
    return s.connection.get();
}

std::optional<PrefEntry> DecodeValue(sqlite3_stmt* stmt, int col) {
    PrefEntry entry;
    const int ivalueType = sqlite3_column_type(stmt, col + 1);
    const int fvalueType = sqlite3_column_type(stmt, col + 2);
    switch (sqlite3_column_int(stmt, col)) {
        case kStoredInt: {
            if (ivalueType != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, col + 1);
            if (v < INT_MIN || v > INT_MAX) return std::nullopt;
            entry.type = PrefType::Int;
            entry.intValue = v;
            return entry;
        }
        case kStoredFloat: {
            // The exact 32-bit pattern lives in ivalue (REAL would lose -0.0 and NaN);
            // fvalue is a readable copy and the fallback.
            entry.type = PrefType::Float;
            if (ivalueType == SQLITE_INTEGER) {
                const sqlite3_int64 bits = sqlite3_column_int64(stmt, col + 1);
                if (bits >= 0 && bits <= static_cast<sqlite3_int64>(UINT32_MAX)) {
                    entry.floatValue = gaps::bit_cast<float>(static_cast<std::uint32_t>(bits));
                    return entry;
                }
            }
            if (fvalueType == SQLITE_FLOAT || fvalueType == SQLITE_INTEGER) {
                entry.floatValue = static_cast<float>(sqlite3_column_double(stmt, col + 2));
                return entry;
            }
            return std::nullopt;
        }
        case kStoredString: {
            const auto* text = sqlite3_column_text(stmt, col + 3);
            if (!text) return std::nullopt;
            entry.type = PrefType::String;
            entry.stringValue.assign(reinterpret_cast<const char*>(text),
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, col + 3)));
            return entry;
        }
        default:
            return std::nullopt;
    }
}

void LogFailure(sqlite3* db, std::string_view action, std::string_view key) {
    Log::Debug("prefs: could not " + std::string(action) + " '" + Printable(key) + "': " + sqlite3_errmsg(db));
}

// A write inside a read batch: the batch's transaction ends before the write (so the
// write commits on its own) and a new one starts after it.
class WriteOutsideBatch {
public:
    explicit WriteOutsideBatch(State& s) : s_(s) {
        if (s_.readTransactionOpen && s_.connection) Exec(s_.connection->db.get(), "COMMIT");
    }
    ~WriteOutsideBatch() {
        if (s_.readTransactionOpen && s_.connection) Exec(s_.connection->db.get(), "BEGIN");
    }
    WriteOutsideBatch(const WriteOutsideBatch&) = delete;
    WriteOutsideBatch& operator=(const WriteOutsideBatch&) = delete;

private:
    State& s_;
};

// Reads one key; nullopt when missing or unreadable.
std::optional<PrefEntry> Lookup(std::string_view key) {
    State& s = Shared();
    Connection* c = EnsureOpenLocked(s);
    if (!c) return std::nullopt;
    Use use(c->get);
    sqlite3_bind_text64(use.get(), 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return DecodeValue(use.get(), 0);
    if (rc != SQLITE_DONE) LogFailure(c->db.get(), "read", key);
    return std::nullopt;
}

// Inside a write transaction that could not begin, a write would commit on its own and
// keep part of what belongs together: it is refused instead.
bool RefusedLocked(State& s, std::string_view action, std::string_view key) {
    if (!s.writesRefused) return false;
    Log::Debug("prefs: did not " + std::string(action) + " '" + Printable(key) +
               "': the store could not be taken for writing");
    return true;
}

// A write's outcome, for LastFailure: inside a transaction the first failure stands.
bool NoteWrite(State& s, int rc) {
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
        if (!s.writeTransactionOpen) s.lastFailure = PrefsFailure::None;
        return true;
    }
    if (s.writeTransactionOpen) s.writeFailed = true;
    if (!s.writeTransactionOpen || s.lastFailure == PrefsFailure::None) s.lastFailure = FailureOf(rc);
    return false;
}

// Whether `key` already holds exactly this value under this type (floats by their bits, as
// they are stored): writing it again would change nothing on disk.
bool AlreadyStored(std::string_view key, int type, std::optional<sqlite3_int64> ivalue,
                   std::optional<std::string_view> svalue) {
    const std::optional<PrefEntry> stored = Lookup(key);
    if (!stored) return false;
    switch (type) {
        case kStoredInt: return stored->type == PrefType::Int && ivalue && stored->intValue == *ivalue;
        case kStoredFloat:
            return stored->type == PrefType::Float && ivalue &&
                   gaps::bit_cast<std::uint32_t>(stored->floatValue) == static_cast<std::uint32_t>(*ivalue);
        case kStoredString: return stored->type == PrefType::String && svalue && stored->stringValue == *svalue;
        default: return false;
    }
}

// Writes one key in its own transaction: once this returns, a killed process or a power
// cut keeps it. Absent columns are stored as NULL (a NaN fvalue too, as SQLite would anyway).
// A value the key already holds is not written again (a start that sets what it read costs
// no commit); it is looked at inside the write turn, after the other copies' writes came in.
bool Write(std::string_view key, int type, std::optional<sqlite3_int64> ivalue, double fvalue,
           std::optional<std::string_view> svalue) {
    State& s = Shared();
    if (RefusedLocked(s, "write", key)) return false;
    FollowTheFileLocked(s);
    Connection* c = EnsureOpenLocked(s);
    if (!c) return false;
    WriteOutsideBatch outside(s);
    StoreWriteTurn turn;  // inside a transaction, its turn covers the write
    if (AlreadyStored(key, type, ivalue, svalue)) return NoteWrite(s, SQLITE_DONE);
    Use use(c->set);
    sqlite3_stmt* stmt = use.get();
    sqlite3_bind_text64(stmt, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(stmt, 2, type);
    if (ivalue) sqlite3_bind_int64(stmt, 3, *ivalue);
    if (!std::isnan(fvalue)) sqlite3_bind_double(stmt, 4, fvalue);
    if (svalue) sqlite3_bind_text64(stmt, 5, NonNull(*svalue), svalue->size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) LogFailure(c->db.get(), "write", key);
    return NoteWrite(s, rc);
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& dataDir) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    // Opening may write (a new store's table, a damaged one moved aside and salvaged).
    StoreWriteTurn turn;
    return OpenLocked(s, dataDir);
}

void Prefs::OpenInMemory() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    OpenInMemoryLocked(s);
    s.condition = {};
}

void Prefs::Close() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    ResetLocked(s);
    s.condition = {};
}

bool Prefs::IsOpen() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.connection != nullptr;
}

bool Prefs::IsPersistent() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.connection && s.persistent;
}

PrefsCondition Prefs::Condition() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.condition;
}

bool Prefs::WritesKept() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.condition.state == PrefsCondition::State::Kept;
}

unsigned Prefs::ConditionChanges() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.conditionChanges;
}

PrefsFailure Prefs::LastFailure() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.lastFailure;
}

void Prefs::SetLockWaitsForTests(std::chrono::milliseconds busy, std::chrono::milliseconds start) {
    busyTimeoutMs = busy.count() > 0 ? static_cast<int>(busy.count()) : kBusyTimeoutMs;
    startWaitMs = start.count() > 0 ? start.count() : kStartWait.count();
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (s.connection) sqlite3_busy_timeout(s.connection->db.get(), busyTimeoutMs.load());
}

std::filesystem::path Prefs::DefaultDataDir() {
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ruler";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) home = found->pw_dir;
    }
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "ruler";
}

std::filesystem::path Prefs::DataDir() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.dataDir;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(Shared().mutex);
    const auto entry = Lookup(key);
    return entry && entry->type == PrefType::Int ? static_cast<int>(entry->intValue) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(Shared().mutex);
    const auto entry = Lookup(key);
    return entry && entry->type == PrefType::Float ? entry->floatValue : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(Shared().mutex);
    auto entry = Lookup(key);
    return entry && entry->type == PrefType::String ? std::move(entry->stringValue) : std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) {
    std::lock_guard lock(Shared().mutex);
    return Write(key, kStoredInt, value, NAN, std::nullopt);
}

bool Prefs::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(Shared().mutex);
    return Write(key, kStoredFloat, gaps::bit_cast<std::uint32_t>(value), value, std::nullopt);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(Shared().mutex);
    return Write(key, kStoredString, std::nullopt, NAN, value);
}

bool Prefs::HasKey(std::string_view key) {
    std::lock_guard lock(Shared().mutex);
    return Lookup(key).has_value();
}

bool Prefs::DeleteKey(std::string_view key) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (RefusedLocked(s, "delete", key)) return false;
    FollowTheFileLocked(s);
    Connection* c = EnsureOpenLocked(s);
    if (!c) return false;
    WriteOutsideBatch outside(s);
    StoreWriteTurn turn;  // inside a transaction, its turn covers the write
    Use use(c->remove);
    sqlite3_bind_text64(use.get(), 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) LogFailure(c->db.get(), "delete", key);
    return NoteWrite(s, rc);
}

void Prefs::DeleteAll() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (RefusedLocked(s, "delete", "every key")) return;
    FollowTheFileLocked(s);
    Connection* c = EnsureOpenLocked(s);
    if (!c) return;
    WriteOutsideBatch outside(s);
    StoreWriteTurn turn;  // inside a transaction, its turn covers the write
    Use use(c->removeAll);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) Log::Debug(std::string("prefs: could not delete all keys: ") + sqlite3_errmsg(c->db.get()));
    NoteWrite(s, rc);
}

bool Prefs::Save() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.connection || !s.persistent) return false;
    WriteOutsideBatch outside(s);  // a checkpoint cannot pass an open read
    // Every commit is synced as it happens; this only moves the log into the file as far
    // as other processes' reads allow, and never waits for them.
    sqlite3* db = s.connection->db.get();
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        Log::Debug(std::string("prefs: could not move the log into the file: ") + sqlite3_errmsg(db));
    return true;
}

std::vector<PrefEntry> Prefs::All() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    std::vector<PrefEntry> entries;
    Connection* c = EnsureOpenLocked(s);
    if (!c) return entries;
    Use use(c->all);
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        const auto* key = sqlite3_column_text(use.get(), 0);
        const std::string keyText(key ? reinterpret_cast<const char*>(key) : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0)));
        auto entry = DecodeValue(use.get(), 1);
        if (!entry) {
            Log::Debug("prefs: skipping unreadable value of '" + Printable(keyText) + "'");
            continue;
        }
        entry->key = keyText;
        entries.push_back(std::move(*entry));
    }
    if (rc != SQLITE_DONE) Log::Debug(std::string("prefs: could not list keys: ") + sqlite3_errmsg(c->db.get()));
    return entries;
}

}  // namespace ruler::platform

namespace ruler::platform {

Prefs::ReadBatch::ReadBatch() {
    State& s = Shared();
    s.mutex.lock();
    if (s.readBatchDepth++ == 0 && s.connection)
        s.readTransactionOpen = Exec(s.connection->db.get(), "BEGIN") == SQLITE_OK;
}

Prefs::ReadBatch::~ReadBatch() {
    State& s = Shared();
    if (--s.readBatchDepth == 0 && s.readTransactionOpen) {
        if (s.connection) Exec(s.connection->db.get(), "COMMIT");
        s.readTransactionOpen = false;
    }
    s.mutex.unlock();
}

}  // namespace ruler::platform

namespace ruler::platform {

Prefs::Transaction::Transaction() {
    State& s = Shared();
    s.mutex.lock();
    if (s.writesRefused) return;  // inside one that could not begin: refused as well
    if (s.writeTransactionOpen) {
        began_ = joined_ = true;
        return;
    }
    // A read batch's transaction cannot become a write one safely: end it, and start it
    // again afterwards.
    if (s.readTransactionOpen && s.connection) {
        Exec(s.connection->db.get(), "COMMIT");
        s.readTransactionOpen = false;
        resumeBatch_ = true;
    }
    StoreSharing::BeginWriteTurn();
    turn_ = true;
    FollowTheFileLocked(s);
    Connection* c = EnsureOpenLocked(s);
    const int rc = c ? Exec(c->db.get(), "BEGIN IMMEDIATE") : SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) {
        Log::Debug(std::string("prefs: could not take the store for writing: ") +
                   (c ? sqlite3_errmsg(c->db.get()) : "no store"));
        s.lastFailure = FailureOf(rc);
        s.writesRefused = refusing_ = true;
        EndTurn();
        return;
    }
    began_ = true;
    s.writeTransactionOpen = true;
    s.writeFailed = false;
    s.lastFailure = PrefsFailure::None;
}

bool Prefs::Transaction::Commit() {
    State& s = Shared();
    if (!began_ || done_ || !s.connection) return false;
    if (joined_) return !s.writeFailed;
    done_ = true;
    s.writeTransactionOpen = false;
    sqlite3* db = s.connection->db.get();
    if (!s.writeFailed) {
        const int rc = Exec(db, "COMMIT");
        if (rc == SQLITE_OK) {
            EndTurn();
            return true;
        }
        s.lastFailure = FailureOf(rc);
    }
    Log::Debug(std::string("prefs: writes not kept: ") + (s.writeFailed ? "one of them failed" : sqlite3_errmsg(db)));
    Exec(db, "ROLLBACK");
    EndTurn();
    return false;
}

void Prefs::Transaction::EndTurn() {
    if (turn_) StoreSharing::EndWriteTurn();
    turn_ = false;
}

Prefs::Transaction::~Transaction() {
    State& s = Shared();
    if (began_ && !joined_ && !done_ && s.connection) {
        Exec(s.connection->db.get(), "ROLLBACK");
        s.writeTransactionOpen = false;
    }
    EndTurn();
    if (refusing_) s.writesRefused = false;
    if (resumeBatch_ && s.connection) s.readTransactionOpen = Exec(s.connection->db.get(), "BEGIN") == SQLITE_OK;
    s.mutex.unlock();
}

}  // namespace ruler::platform
