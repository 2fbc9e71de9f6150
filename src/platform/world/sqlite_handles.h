#pragma once
// Owning handles for SQLite connections and statements, closed and finalized however the
// scope ends, and the one way connections are opened.
#include <sqlite3.h>

#include <memory>

namespace ruler::platform {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// sqlite3_open_v2, with SQLite set up first (once, before its first use, which this is): its
// page cache takes pages one at a time as they are read instead of a block of 20 for each
// connection (about 85 KB each, nearly all unused by our small stores).
inline int OpenSqlite(const char* filename, sqlite3** db, int flags) {
    static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)configured;  // SQLITE_MISUSE when something started SQLite before: it keeps its defaults
    return sqlite3_open_v2(filename, db, flags, nullptr);
}

}  // namespace ruler::platform
