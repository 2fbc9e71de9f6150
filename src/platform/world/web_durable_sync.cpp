// Durable writes in the browser. The app's files live in the page's file system, whose data
// folder (~/.local/share, where the store is) web/store.js loads from the browser's IndexedDB
// storage before the app starts. A file system sync is where a program asks for its data to
// be durable (SQLite syncs at every commit), so here a sync writes the page's data folder
// through to IndexedDB and returns only once the browser has stored it: a save the app
// confirms survives a reload or a closed tab. A write the browser refuses fails the sync (so
// SQLite fails the commit and rolls it back), and its cause is kept for the user's message.
//
// A commit also syncs its rollback journal (twice), and the folder right after the journal's
// first sync so that the journal's own entry lasts. Journals are never stored (web/store.js),
// so those syncs would store the copy already stored: they write nothing through. The
// database file's own sync, the last of a commit, stores the committed state. A folder synced
// otherwise (after a rename into it) is written through as before.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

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

// The path `fd` was opened at; empty when the file system does not say.
std::string PathOf(int fd) {
    char path[1024];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// The folder of the journal synced last, until another sync: the folder's sync that follows
// is the journal's own.
std::string journalFolder;
// Set when the last write-through was refused, until a journal is synced. A refused commit
// is rolled back from its journal at once, and that rollback syncs the database again: it
// restores the copy already stored, so it writes nothing through (a second refusal there
// would leave SQLite unable to finish the rollback, and the store unreadable for the run).
bool refusedLast = false;

int Sync(int fd) {
    const std::string path = PathOf(fd);
    struct stat info {};
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    const std::string after = std::exchange(journalFolder, {});
    if (!folder && std::string_view(path).ends_with("-journal")) {
        journalFolder = path.substr(0, path.find_last_of('/'));
        refusedLast = false;
        return 0;
    }
    if (folder && !path.empty() && path == after) return 0;
    if (std::exchange(refusedLast, false)) return 0;
    const int result = Persist();
    refusedLast = result != 0;
    return result;
}
}  // namespace

extern "C" int fsync(int fd) { return Sync(fd); }
extern "C" int fdatasync(int fd) { return Sync(fd); }
