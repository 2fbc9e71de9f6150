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

class Prefs {
public:
    // Opens (creating folders and file) dataDir/prefs.sqlite3. When the directory cannot be
    // written, warns once and keeps values in memory, returning false. A file that is not a
    // readable store is renamed aside to prefs.sqlite3.corrupt-<N> and a fresh one is made.
    static bool Open(const std::filesystem::path& dataDir);
    static void OpenInMemory();
    static void Close();
    static bool IsOpen();
    static bool IsPersistent();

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
};

}  // namespace ruler::platform
