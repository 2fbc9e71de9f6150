/*
 * Registers a copy of SQLite's default VFS as the new default and puts its own open and sleep
 * functions in it. Each opened file gets a small header in front of the system's own file object,
 * and the method table in that header records writes, truncations and syncs before or after
 * passing the call on. The callbacks are plain C functions, so they reach the one live watcher
 * through a static pointer, and a mutex guards what they share with the test's queries. Create the
 * watcher before opening connections and close them before it goes, since open files point into
 * it.
 */
#pragma once
// A SQLite file layer over the system's own that watches what reaches the disk: for each
// file, whether something was written to it since its last sync, and how often a
// connection slept waiting for another's lock. It is the default for every connection
// opened while it lives, so the store under test uses it without knowing.
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace ruler::test {

class SyncWatchVfs {
public:
    SyncWatchVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the system's functions for everything not replaced below, such as
        // deleting files or telling the time.
        vfs_ = *real_;
        vfs_.zName = "syncwatch";
        // SQLite allocates this many bytes per open file, so there must be room for the header and
        // the system's own object behind it.
        vfs_.szOsFile = static_cast<int>(kHeader) + real_->szOsFile;
        vfs_.xOpen = &Open;
        vfs_.xSleep = &Sleep;
        vfs_.pNext = nullptr;
        methods_ = {};
        // Set before registering, because an open can come in as soon as the VFS is the default.
        instance() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncWatchVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        instance() = nullptr;
    }
    SyncWatchVfs(const SyncWatchVfs&) = delete;
    SyncWatchVfs& operator=(const SyncWatchVfs&) = delete;

    // Whether a file whose name ends in `suffix` holds writes not synced since.
    bool Unsynced(const std::string& suffix) const {
        // An empty suffix matches every name. The size check keeps the subtraction from wrapping
        // when the name is shorter than the suffix. Closing a file leaves its entry, so writes
        // left unsynced at the close still count.
        std::lock_guard lock(mutex_);
        for (const auto& [name, dirty] : dirty_)
            if (dirty && name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        return false;
    }
    // Sleeps of connections waiting for a lock, since the start or the last reset.
    int Sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }
    void ResetSleeps() {
        std::lock_guard lock(mutex_);
        sleeps_ = 0;
    }
    // Runs on every sleep, on the sleeping thread, before it sleeps.
    void OnSleep(std::function<void()> f) {
        std::lock_guard lock(mutex_);
        onSleep_ = std::move(f);
    }

private:
    // `base` must come first: SQLite sees only a sqlite3_file pointer, and the casts here rely on
    // both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* name;
    };
    // Rounded up to 16 so the system's object behind the header stays aligned: three 8-byte
    // pointers make 24, and (24 + 15) / 16 * 16 = 32.
    static constexpr std::size_t kHeader = (sizeof(File) + 15) / 16 * 16;

    // Room for one watcher at a time; a second would take over the callbacks of the first.
    static SyncWatchVfs*& instance() {
        static SyncWatchVfs* v = nullptr;
        return v;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    void Mark(const std::string& name, bool dirty) {
        std::lock_guard lock(mutex_);
        dirty_[name] = dirty;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* f, int flags, int* outFlags) {
        SyncWatchVfs& self = *instance();
        File* file = reinterpret_cast<File*>(f);
        // SQLite closes a file only if its methods are set, so they stay null until the system's
        // open has succeeded and the name exists.
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeader);
        file->name = nullptr;
        const int rc = self.real_->xOpen(self.real_, zName, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) return rc;
        // SQLite passes a null name for temporary files; these all share the empty name's entry.
        file->name = new std::string(zName ? zName : "");
        std::lock_guard lock(self.mutex_);
        // Version 0 means the table is still unfilled. The first successful open fills it, under
        // the lock so that two threads cannot both do so.
        if (self.methods_.iVersion == 0) self.Watch(*file->real->pMethods);
        file->base.pMethods = &self.methods_;
        return rc;
    }
    // The system's methods with the watching ones in their places; one set serves every
    // file, as the system's own does.
    void Watch(const sqlite3_io_methods& system) {
        methods_ = system;
        methods_.xClose = &Close;
        // Each forwarder passes on the inner object, never `f`, because the system's methods
        // expect their own structure.
        methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            // Marked before the write and whatever its result, since even a failed write may have
            // changed part of the file.
            instance()->Mark(*reinterpret_cast<File*>(f)->name, true);
            return Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            instance()->Mark(*reinterpret_cast<File*>(f)->name, true);
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            const int rc = Real(f)->pMethods->xSync(Real(f), flags);
            // Only a successful sync clears the mark; after a failed one the writes still count as
            // unsynced.
            if (rc == SQLITE_OK) instance()->Mark(*reinterpret_cast<File*>(f)->name, false);
            return rc;
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        // The shared-memory methods exist from version 2 of the table and the memory-mapping ones
        // from version 3, so an older system table gets neither.
        if (methods_.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        }
        if (methods_.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, out);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), o, p);
            };
        }
    }
    static int Close(sqlite3_file* f) {
        File* file = reinterpret_cast<File*>(f);
        const int rc = file->real->pMethods->xClose(file->real);
        delete file->name;
        file->name = nullptr;
        return rc;
    }
    static int Sleep(sqlite3_vfs*, int micros) {
        SyncWatchVfs& self = *instance();
        std::function<void()> hook;
        {
            std::lock_guard lock(self.mutex_);
            ++self.sleeps_;
            // Copied out so the hook runs without the lock and may itself call Sleeps() or
            // OnSleep(), which take the same non-recursive mutex. The count already includes this
            // sleep.
            hook = self.onSleep_;
        }
        if (hook) hook();
        return self.real_->xSleep(self.real_, micros);
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};  // the system's, with the watching ones in place
    mutable std::mutex mutex_;
    // By file name, so connections to the same file share one entry, and a sync through one clears
    // the mark set through another.
    std::map<std::string, bool> dirty_;
    int sleeps_ = 0;
    std::function<void()> onSleep_;
};

}  // namespace ruler::test
