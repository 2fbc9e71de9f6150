#pragma once
// The preferences store: int, float and string values under arbitrary string keys, kept in
// one SQLite file under the data directory. Every Set/Delete is committed and synced to
// disk at once, so nothing acknowledged is lost to a killed process or a power cut.
// Before each write the store checks that its file is still the one at its path: a file
// removed while in use leaves the run on a read-only copy, and one replaced (a backup put
// back) is opened in its place. One store per process; callable from any thread.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

enum class PrefType { Int, Float, String };

// One stored key with its value; only the field matching `type` is meaningful.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    long long intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// How the store came up at the last Open, for the notice the app gives at start.
struct PrefsCondition {
    // Kept: what is written reaches the file (or memory was asked for). ReadOnlyCopy: the
    // stored values were read into memory, but nothing written in this run is kept.
    // NotOpened: nothing stored could be read; the run starts from defaults, in memory.
    enum class State { Kept, ReadOnlyCopy, NotOpened };
    // Why the file cannot be written, in the terms the user is told.
    // Removed: the file, or its folder, was removed while the store had it open. Link: the
    // file is a link, which the store does not follow.
    enum class Reason { None, ReadOnly, Locked, NotAFile, NoFolder, Removed, Link, Other };

    State state = State::Kept;
    Reason reason = Reason::None;
    std::filesystem::path file;  // the store file that was opened or tried
    std::string detail;          // the system's own words, for the log
    // Set when a damaged file was moved aside: where it lies now, and how many of its keys
    // could still be read and were copied into the fresh store.
    std::filesystem::path damagedCopy;
    int salvagedKeys = 0;
};

// Why the last write was not kept, in the terms the user is told.
enum class PrefsFailure {
    None,
    Busy,        // another process held the store past the wait
    Full,        // the disk is full
    WriteError,  // any other refusal to write (a file size limit, an I/O error)
};

class Prefs {
public:
    // Opens (creating folders and file) dataDir/prefs.sqlite3, waiting a few seconds for
    // another process that holds it. When the file cannot be written, warns once and keeps
    // values in memory, returning false; a file that can still be read is copied into that
    // memory store first, so the run uses what is stored. A file that is not a readable
    // store is renamed aside to prefs.sqlite3.corrupt-<N>, and what can still be read from
    // it is copied into a fresh one.
    static bool Open(const std::filesystem::path& dataDir);
    static void OpenInMemory();
    static void Close();
    static bool IsOpen();
    static bool IsPersistent();
    // How the last Open went (a store opened in memory on purpose counts as kept).
    static PrefsCondition Condition();
    // False when what is written now is lost at exit: the file could not be written.
    static bool WritesKept();
    // Counts the changes of the condition during the run (a store removed or replaced while
    // in use), so the app can tell the user again.
    static unsigned ConditionChanges();
    // Why the latest write (or write transaction) was not kept; None when it was.
    static PrefsFailure LastFailure();

    // Tests shorten the waits for another process's lock (per statement, and at start) so
    // that they do not sit out real seconds; zero restores the app's own.
    static void SetLockWaitsForTests(std::chrono::milliseconds busy, std::chrono::milliseconds start);

    // $XDG_DATA_HOME/ruler, else $HOME/.local/share/ruler.
    static std::filesystem::path DefaultDataDir();
    // The directory of the open file store; empty when the store is in memory or closed.
    static std::filesystem::path DataDir();

    // A missing key, or one stored under another type, reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    // True when the write went into the store in use (see WritesKept for whether that
    // store outlives the run); false, logged and nothing written, when it was refused.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static void DeleteAll();

    // Moves the log into the database file as far as other processes' reads let it, without
    // waiting for them (every commit is already durable). False for an in-memory store.
    static bool Save();

    // Every stored key, sorted by key in byte order.
    static std::vector<PrefEntry> All();

    // Many reads in a row (a page listing a thousand saved results) share one read
    // transaction instead of taking and dropping the file's lock for each. While a batch
    // lives, other threads wait for the store; a write made inside it still commits at
    // once (the batch is closed around it). Batches nest.
    class ReadBatch {
    public:
        ReadBatch();
        ~ReadBatch();
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;
    };

    // Writes that belong together (a saved result: the id chosen from the counter, its
    // record and the counter) in one write transaction, taken at once and waiting for
    // another process's commit, so no other process can hand out the same id in between.
    // While it lives, other threads wait for the store. Nothing is kept unless Commit()
    // succeeds; an inner transaction joins the outer one. When it could not begin, every
    // write inside it is refused: its writes happen together or not at all.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // False when the store could not be taken for writing (the writes would be lost).
        bool Began() const { return began_; }
        // True when every write inside was kept (for a joined transaction: so far).
        bool Commit();

    private:
        // Ends the write turn this transaction took (see store_sharing.h), if it took one.
        void EndTurn();
        bool began_ = false;
        bool turn_ = false;
        bool joined_ = false;
        bool done_ = false;
        bool resumeBatch_ = false;
        bool refusing_ = false;  // could not begin: the writes inside are refused until it ends
    };
};

}  // namespace ruler::platform
