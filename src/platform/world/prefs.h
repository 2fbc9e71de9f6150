#pragma once
// The preferences store: int, float and string values under arbitrary string keys, kept in
// one SQLite file under the data directory. Every Set/Delete is committed at once, so a
// killed process loses nothing that was acknowledged; Save() additionally syncs to disk.
// One store per process; callable from any thread.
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
    enum class Reason { None, ReadOnly, Locked, NotAFile, NoFolder, Other };

    State state = State::Kept;
    Reason reason = Reason::None;
    std::filesystem::path file;  // the store file that was opened or tried
    std::string detail;          // the system's own words, for the log
    // Set when a damaged file was moved aside: where it lies now, and how many of its keys
    // could still be read and were copied into the fresh store.
    std::filesystem::path damagedCopy;
    int salvagedKeys = 0;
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

    // $XDG_DATA_HOME/ruler, else $HOME/.local/share/ruler.
    static std::filesystem::path DefaultDataDir();
    // The directory of the open file store; empty when the store is in memory or closed.
    static std::filesystem::path DataDir();

    // A missing key, or one stored under another type, reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Makes everything written so far durable on disk; false for an in-memory store or
    // when the sync fails.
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
    // succeeds; an inner transaction joins the outer one.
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
    };
};

}  // namespace ruler::platform
