// Durable writes in the browser. The app's files live in the page's file system, whose data
// folder (~/.local/share, where the store is) web/store.js loads from the browser's IndexedDB
// storage before the app starts. A file system sync is where a program asks for its data to
// be durable (SQLite syncs at every commit), so here fsync and fdatasync write the page's
// data folder through to IndexedDB and return only once the browser has stored it: a save the
// app confirms survives a reload or a closed tab. A write the browser refuses fails the sync
// (so SQLite fails the commit and rolls it back), and its cause is kept for the user's message.
#include <emscripten.h>

#include <cerrno>

#include "platform/world/store_sharing.h"

namespace {
// 0 once the data folder is stored; -2 when the browser has no room for it, -1 when it
// refused otherwise or its storage is gone (logged by the page's side).
EM_ASYNC_JS(int, ruler_web_persist_files, (), {
    if (typeof RulerStore !== "object") return 0;  // no storage: the page runs without one
    return await RulerStore.persist();
});

int Persist() {
    const int result = ruler_web_persist_files();
    if (result == 0) return 0;
    using ruler::platform::StoreRefusal;
    const bool full = result == -2;
    ruler::platform::StoreSharing::NoteRefusal(full ? StoreRefusal::NoRoom : StoreRefusal::NotStored);
    errno = full ? ENOSPC : EIO;
    return -1;
}
}  // namespace

extern "C" int fsync(int) { return Persist(); }
extern "C" int fdatasync(int) { return Persist(); }
