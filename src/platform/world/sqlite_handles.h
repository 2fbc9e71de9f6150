#pragma once
// Owning handles for SQLite connections and statements, closed and finalized however the
// scope ends.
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

}  // namespace ruler::platform
