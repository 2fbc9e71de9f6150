// Durable writes in the browser. The app's files live in the page's file system, whose data
// folder (~/.local/share, where the store is) the page mounts on the browser's IndexedDB
// storage and loads before the app starts. A file system sync is where a program asks for
// its data to be durable (SQLite syncs the database at every commit), so here fsync and
// fdatasync write the page's files through to IndexedDB and return only once the browser has
// stored them: a save the app confirms survives a reload or a closed tab.
#include <emscripten.h>

#include <cerrno>

namespace {
// 0 once the data folder is written to IndexedDB, -1 on a failure (logged by the page's side).
EM_ASYNC_JS(int, ruler_web_persist_files, (), {
    if (typeof Module.rulerPersistFiles !== "function") return 0;  // no storage mounted
    return await Module.rulerPersistFiles();
});

int Persist() {
    if (ruler_web_persist_files() == 0) return 0;
    errno = EIO;
    return -1;
}
}  // namespace

extern "C" int fsync(int) { return Persist(); }
extern "C" int fdatasync(int) { return Persist(); }
