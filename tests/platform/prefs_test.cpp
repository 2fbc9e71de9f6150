/*
 * Tests the static Prefs store by its return values, its log lines and what lies on disk. The
 * store is one per process, so the fixture closes it around each test and gives each a new
 * directory; tests then open it there, in memory or not at all. Many close and reopen it, so that
 * values must come from the file and not from the running store. Others open the same file through
 * plain SQLite connections, to see what has been committed or to hold a lock or a snapshot against
 * the store. The crash and full-file tests do their writing in a forked child, and the parent
 * judges what is left.
 */
#include "platform/world/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/runtime/log.h"
#include "support/sync_watch_vfs.h"
#include "support/quiet_fork.h"

namespace ruler::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using Value = std::variant<int, float, std::string>;

// A file that cannot be opened reads as an empty string, since the iterator of a failed stream
// already equals the end iterator.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the bytes
// are in the file before a test opens the store on it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses += because / would add a path separator: "prefs.sqlite3.corrupt-1" with "-wal" has to give
// the sibling "prefs.sqlite3.corrupt-1-wal", not a file inside it.
fs::path WithSuffixForTest(const fs::path& path, const char* suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// Counts lines, not occurrences, so a line that holds the text twice counts once. Tests that
// expect an exact number rely on the log having been cleared beforehand.
int LogLinesContaining(const std::string& needle) {
    const auto lines = Log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

// get_if gives null for a type the variant does not hold, so exactly one of the three setters
// runs. Their results are dropped here; tests that care whether a write succeeded call Prefs
// directly.
void Set(const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value)) Prefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) Prefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) Prefs::SetString(key, *s);
}

// Reads back under the value's own type; floats compare by bit pattern so -0 and NaN count.
void ExpectStored(const std::string& key, const Value& value) {
    SCOPED_TRACE("key '" + key + "'");
    EXPECT_TRUE(Prefs::HasKey(key));
    if (auto* i = std::get_if<int>(&value)) {
        // The defaults passed here, 12345, 1.5f and "default", are not among the values the tests
        // store, so a read that falls back to its default fails the comparison instead of passing
        // by chance.
        EXPECT_EQ(Prefs::GetInt(key, 12345), *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat(key, 1.5f)), std::bit_cast<std::uint32_t>(*f));
    } else {
        EXPECT_EQ(Prefs::GetString(key, "default"), std::get<std::string>(value));
    }
}

// The watching file layer for the store under test; the store is closed before it goes.
struct WatchedDisk : test::SyncWatchVfs {
    // The body of a derived destructor runs before the base destructor, so the store closes its
    // files while the file layer still exists. This also holds when an ASSERT leaves the test
    // early.
    ~WatchedDisk() { Prefs::Close(); }
};

// Keeps tests apart although they share one static store and one log: each starts closed, with an
// empty log and a directory of its own.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string; afterwards it holds the name of the directory that was created.
        std::string templ = (fs::temp_directory_path() / "prefs_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        // The log is cleared after the close, so lines left by an earlier test or written while
        // closing do not enter this test's counts.
        Prefs::Close();
        Log::Clear();
    }
    void TearDown() override {
        Prefs::Close();
        // The lock waits are static as well. Without this call the 10 ms waits set by one test
        // would carry over into the tests after it.
        Prefs::SetLockWaitsForTests({}, {});
        std::error_code ec;
        // Entries of a directory without write permission cannot be removed, so the owner's
        // permissions are put back before remove_all. A test that takes them away would otherwise
        // risk leaving its directory behind.
        for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); ++it)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    // The name Prefs::Open gives its file inside the data directory. Connections opened on it with
    // plain SQLite therefore work on the same store as Prefs.
    fs::path File() const { return root_ / "prefs.sqlite3"; }

    fs::path root_;
};

// Awkward keys and every kind of edge value, checked live, after reopening, and in the dump.
TEST_F(PrefsTest, ValuesRoundTripExactlyAndPersistAcrossReopen) {
    // Keys must be unique, because the dump is compared with this list key by key. The s suffix
    // matters where a literal holds a NUL: "nul\0inside"s has 10 characters, while the plain
    // literal would end after "nul" and become the same key as the next entry.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"plain", 7},
        {"with space", -1},
        {"dots.in.the.key", INT_MAX},
        {"ünïcødé 🙂 ключ", INT_MIN},
        {"", 0},
        {"nul\0inside"s, 3},
        {"nul", 4},  // must not collide with the key above
        {"x'); DROP TABLE prefs; --", 5},
        {std::string(2000, 'k'), 6},
        {"f.tenth", 0.1f},
        {"f.third", 1.0f / 3.0f},
        {"f.negzero", -0.0f},
        {"f.denorm", std::numeric_limits<float>::denorm_min()},
        {"f.max", std::numeric_limits<float>::max()},
        {"f.lowest", std::numeric_limits<float>::lowest()},
        {"f.inf", std::numeric_limits<float>::infinity()},
        {"f.nan", std::numeric_limits<float>::quiet_NaN()},
        {"s.empty", ""s},
        {"s.utf8", "größe 🙂 日本"s},
        {"s.nul", "a\0b\0"s},
        {"s.bytes", "\xff\xfe\x01"s},
        {"s.quote", "'; DELETE FROM prefs; --"s},
        {"s.large", std::string(200000, 'z')},
    };
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_TRUE(Prefs::IsPersistent());
    EXPECT_EQ(Prefs::DataDir(), root_);
    // All values are set before the first is checked. If two keys collided, the later write would
    // have replaced the earlier value by then, and the check of the earlier key would fail.
    for (const auto& [key, value] : cases) Set(key, value);
    for (const auto& [key, value] : cases) ExpectStored(key, value);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    for (const auto& [key, value] : cases) ExpectStored(key, value);

    std::vector<std::string> expectedKeys;
    for (const auto& c : cases) expectedKeys.push_back(c.first);
    std::sort(expectedKeys.begin(), expectedKeys.end());  // std::string orders by bytes
    const auto all = Prefs::All();
    // The listed keys are not sorted before the comparison, so the byte order in which All()
    // returns them is checked along with their names.
    std::vector<std::string> listedKeys;
    for (const auto& entry : all) listedKeys.push_back(entry.key);
    EXPECT_EQ(listedKeys, expectedKeys);
    for (const auto& entry : all) {
        const Value& expected = std::find_if(cases.begin(), cases.end(), [&](auto& c) { return c.first == entry.key; })->second;
        // Compares an enumerator with a variant index, so the types in the store must be numbered
        // in the order of Value: int 0, float 1, string 2. Reordering either one breaks this line.
        EXPECT_EQ(static_cast<std::size_t>(entry.type), expected.index()) << entry.key;
    }
}

// A default string_view has a null data pointer, while "" has a valid pointer and length 0. SQLite
// binds a null text pointer as NULL rather than as empty text, so the two would be different keys
// if the pointer were passed on as it is.
TEST_F(PrefsTest, AnEmptyViewIsTheEmptyKey) {
    Prefs::SetInt(std::string_view{}, 9);
    EXPECT_EQ(Prefs::GetInt(""), 9);
    EXPECT_TRUE(Prefs::HasKey(std::string_view{}));
}

TEST_F(PrefsTest, ReadingUnderAnotherTypeGivesTheDefault) {
    Prefs::OpenInMemory();
    Prefs::SetInt("int", 42);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("string", "42");
    // There is no conversion even where one would be exact: the stored 42 does not come back as
    // 42.0f but as the default.
    EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("float", -1), -1);
    EXPECT_EQ(Prefs::GetString("float", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("string", -1), -1);  // no parsing of "42"
    EXPECT_EQ(Prefs::GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("missing", -1), -1);

    // A set under a new type replaces the old value and type.
    Prefs::SetString("int", "now text");
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now text");
}

TEST_F(PrefsTest, DeletesAreWrittenThrough) {
    ASSERT_TRUE(Prefs::Open(root_));
    for (const char* key : {"a", "b", "c", "d"}) Prefs::SetInt(key, 1);
    Prefs::DeleteKey("b");
    // Deleting a key that does not exist must leave the others alone: of the four keys set only
    // "b" goes, which leaves the 3 counted below.
    Prefs::DeleteKey("never set");
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetInt("b", -1), -1);
    EXPECT_EQ(Prefs::All().size(), 3u);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_TRUE(Prefs::HasKey("a"));
    Prefs::DeleteAll();
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_TRUE(Prefs::All().empty());
}

// Setting the value a key already holds commits nothing (another connection sees no change);
// any other value, type or float bit pattern is written, and a value another process stored
// meanwhile is what the comparison sees.
TEST_F(PrefsTest, AWriteOfTheValueAlreadyStoredCommitsNothing) {
    ASSERT_TRUE(Prefs::Open(root_));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // SQLite changes data_version on a connection when a different connection has committed, not
    // for the connection's own commits. It must therefore be asked on the second connection. The
    // statement is finalized each time, so no read stays open between two calls.
    const auto dataVersion = [&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "PRAGMA data_version", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const int version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return version;
    };
    // Sets first and then second under one key; written tells whether the second set is expected
    // to commit.
    struct Case {
        std::string key;
        Value first, second;
        bool written;
    };
    // NaN is unequal to itself under ==, and 0.0f equals -0.0f. A comparison with == would thus
    // write the same NaN again and skip the change of sign; comparing bits gets both right.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"int same", 7, 7, false},
        {"int other", 7, 8, true},
        {"int then float", 1, 1.0f, true},
        {"float same", 2.5f, 2.5f, false},
        {"float zero sign", 0.0f, -0.0f, true},
        {"float nan", nan, nan, false},
        {"string same", "abc"s, "abc"s, false},
        {"string other", "abc"s, "abd"s, true},
        {"string empty then int", ""s, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Set(c.key, c.first);
        // Taken after the first set, so that commit is already included and a difference can come
        // only from the second one.
        const int before = dataVersion();
        Set(c.key, c.second);
        EXPECT_EQ(dataVersion() != before, c.written);
        ExpectStored(c.key, c.second);
    }
    // Another process changed the key: setting the old value again writes it back.
    Prefs::SetInt("shared", 1);
    // Prefs last wrote 1 and the file now holds 2. If the store compared with a remembered value,
    // it would take the next set of 1 for a repeat and leave the 2 in place.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET ivalue = 2 WHERE key = 'shared'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(Prefs::SetInt("shared", 1));
    EXPECT_EQ(Prefs::GetInt("shared"), 1);
    sqlite3_close(other);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    // These two cases ended with a value close to the one it replaced: another zero, and an int
    // where there was an empty string. Reading them after a reopen shows that the file has the new
    // one.
    ExpectStored("float zero sign", -0.0f);
    ExpectStored("string empty then int", 0);
}

// Reads grouped in a batch see the store as it is, and a write inside one is committed at
// once: another connection sees it while the batch is still open.
TEST_F(PrefsTest, WritesInsideAReadBatchCommitAtOnce) {
    ASSERT_TRUE(Prefs::Open(root_));
    Prefs::SetInt("before", 1);
    // Opens a new connection for each call, so it sees nothing but committed data. A missing row
    // gives -1, a value this test never stores.
    auto readByAnotherConnection = [&](const char* key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT ivalue FROM prefs WHERE key = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    };
    {
        const Prefs::ReadBatch outer;
        EXPECT_EQ(Prefs::GetInt("before", 0), 1);
        {
            // Batches may nest. When the inner one ends, the outer one goes on, and the reads
            // after this block still have to see the new value.
            const Prefs::ReadBatch inner;
            Prefs::SetInt("inside", 7);
            EXPECT_EQ(readByAnotherConnection("inside"), 7);
        }
        EXPECT_EQ(Prefs::GetInt("inside", 0), 7);
        Prefs::DeleteKey("before");
        EXPECT_EQ(readByAnotherConnection("before"), -1);
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::GetInt("inside", 0), 7) << "reads go on after the save";
    }
    Prefs::SetInt("after", 3);
    EXPECT_EQ(readByAnotherConnection("after"), 3);
    EXPECT_EQ(LogLinesContaining("prefs: could not"), 0);
}

// Writes that belong together are kept together or not at all, and a transaction waits for
// another process's write to end instead of failing.
TEST_F(PrefsTest, ATransactionKeepsAllOrNothingAndWaitsForAnotherWriter) {
    WatchedDisk disk;  // sees the store wait
    ASSERT_TRUE(Prefs::Open(root_));
    {
        // Goes out of scope without Commit, so its destructor has to drop both writes.
        Prefs::Transaction abandoned;
        ASSERT_TRUE(abandoned.Began());
        Prefs::SetInt("a", 1);
        Prefs::SetString("b", "x");
    }
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The row is an
    // int: type 0 with 5 in the ivalue column, which GetInt reads back below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('theirs', 0, 5, NULL, NULL)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The other writer commits once the store is seen waiting for it.
    std::promise<void> waiting;
    // The store may sleep several times during one wait, and setting a promise a second time
    // throws, so only the first sleep signals.
    std::once_flag once;
    disk.OnSleep([&] { std::call_once(once, [&] { waiting.set_value(); }); });
    // This thread alone uses the other connection until it is joined; the test touches that
    // connection again only after the join.
    std::thread release([&] {
        waiting.get_future().wait();
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    {
        const Prefs::ReadBatch batch;  // a transaction inside a read batch ends the batch's read first
        Prefs::Transaction kept;
        ASSERT_TRUE(kept.Began());
        // Begun after the other writer's commit, so it sees that commit.
        EXPECT_EQ(Prefs::GetInt("theirs", -1), 5);
        Prefs::SetInt("a", 2);
        {
            // SQLite cannot begin a transaction inside another, so the inner one has to join the
            // one already open. Its write is kept together with "a" once the outer one commits.
            Prefs::Transaction joined;
            Prefs::SetString("b", "y");
            EXPECT_TRUE(joined.Commit());
        }
        EXPECT_TRUE(kept.Commit());
    }
    release.join();
    EXPECT_GT(disk.Sleeps(), 0) << "the transaction began without waiting for the other writer";
    sqlite3_close(other);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_EQ(Prefs::GetInt("a"), 2);
    EXPECT_EQ(Prefs::GetString("b"), "y");
}

// A write transaction that could not be taken keeps nothing, even when the other program
// lets go of the store before the writes inside it run: each would otherwise commit on its
// own and keep half of what belongs together.
TEST_F(PrefsTest, AWriteTransactionThatCannotBeginRefusesTheWritesInside) {
    // The lock below is released by this same thread after the transaction has given up, so
    // waiting longer could never help. Short waits just keep the test quick.
    Prefs::SetLockWaitsForTests(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
    ASSERT_TRUE(Prefs::Open(root_));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Prefs::Transaction refused;
        EXPECT_FALSE(refused.Began());
        EXPECT_EQ(Prefs::LastFailure(), PrefsFailure::Busy);
        // The lock is released before the writes are tried. From here on the file could take them,
        // so their refusal can come only from the transaction that did not begin, not from a busy
        // store.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_FALSE(Prefs::DeleteKey("a"));
        EXPECT_FALSE(Prefs::SetInt("b", 2));
        {
            // A transaction nested in a refused one is refused too, although the lock is free by
            // now. If it began on its own, "c" would be kept while "a" and "b" were not changed.
            Prefs::Transaction inner;
            EXPECT_FALSE(inner.Began());
            EXPECT_FALSE(Prefs::SetString("c", "x"));
            EXPECT_FALSE(inner.Commit());
        }
        EXPECT_FALSE(refused.Commit());
    }
    sqlite3_close(other);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("b"), 1);
    EXPECT_FALSE(Prefs::HasKey("c"));
    // Once it has ended, writes go through again.
    EXPECT_TRUE(Prefs::SetInt("b", 3));
    // LastFailure was Busy above. A write that succeeds sets it back to None, so it describes the
    // latest outcome and not the worst one so far.
    EXPECT_EQ(Prefs::LastFailure(), PrefsFailure::None);
    EXPECT_EQ(Prefs::GetInt("b"), 3);
}

// While another process reads from an older snapshot (a second instance, a backup), every
// write is synced to disk before it returns, and making the store durable never waits for
// that reader.
TEST_F(PrefsTest, CommitsAreOnDiskWhenTheyReturnAndSavesDoNotWaitForReaders) {
    WatchedDisk disk;
    ASSERT_TRUE(Prefs::Open(root_));
    Prefs::SetInt("before", 1);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // A plain BEGIN takes no snapshot; the first read does. Without the SELECT the reader would
    // hold nothing that a save could end up waiting for.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    // Sleeps while opening and setting up do not count; the check after the loop is about the
    // writes and saves made beside the reader.
    disk.ResetSleeps();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        EXPECT_TRUE(Prefs::SetString("single" + std::to_string(i), "v"));
        EXPECT_FALSE(disk.Unsynced("-wal")) << "a write returned before its log was synced";
        {
            Prefs::Transaction together;
            ASSERT_TRUE(together.Began());
            Prefs::SetInt("kind" + std::to_string(i), 1);
            // The counter is 1, 2 and 3 after the three rounds, so the 3 read after reopening
            // shows that the last transaction was kept.
            Prefs::SetInt("counter", i + 1);
            EXPECT_TRUE(together.Commit());
        }
        EXPECT_FALSE(disk.Unsynced("-wal")) << "a transaction returned before its log was synced";
        EXPECT_TRUE(Prefs::Save());
    }
    EXPECT_EQ(disk.Sleeps(), 0) << "a save waited for the reader";
    EXPECT_EQ(LogLinesContaining("prefs: could not"), 0);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_EQ(Prefs::GetInt("counter"), 3);
    EXPECT_EQ(Prefs::GetString("single2"), "v");
}

// SetUp leaves the store closed, so the first SetInt is what brings up the memory store. Save
// reports false because there is no file to make durable. Several calls follow, but the advice is
// logged once.
TEST_F(PrefsTest, UseBeforeOpenWorksInMemoryAndSaysHowToFixIt) {
    Prefs::SetInt("early", 5);
    EXPECT_EQ(Prefs::GetInt("early"), 5);
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_TRUE(Prefs::DataDir().empty());
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(LogLinesContaining("Prefs::Open"), 1);
}

TEST_F(PrefsTest, SaveSucceedsOnAFileStore) {
    // Neither directory exists yet, so Open has to create the whole chain, not just the last part.
    ASSERT_TRUE(Prefs::Open(root_ / "nested" / "dirs"));
    EXPECT_TRUE(fs::exists(root_ / "nested" / "dirs" / "prefs.sqlite3"));
    Prefs::SetFloat("f", 1.25f);
    EXPECT_TRUE(Prefs::Save());
}

// A store made by us, with enough keys to span many pages, then damaged on disk.
std::string ValidStoreBytes(const fs::path& dir) {
    Prefs::Open(dir);
    // 500 values of 100 bytes are 50,000 bytes before any overhead, well above the 16,384 that the
    // caller requires.
    for (int i = 0; i < 500; ++i) Prefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
    // Closing the last connection moves the write-ahead log into the main file. Reading before
    // that could miss rows that are still in the log.
    Prefs::Close();
    std::string bytes = ReadBytes(dir / "prefs.sqlite3");
    fs::remove_all(dir);
    return bytes;
}

TEST_F(PrefsTest, UnreadableFilesAreMovedAsideAndAFreshStoreStarts) {
    // The seed is fixed, so the garbage is the same in each run and a failure can be repeated.
    std::mt19937 rng(7);
    std::string garbage(8192, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    const std::string valid = ValidStoreBytes(root_ / "source");
    // Makes sure that half of the file is still more than 8192 bytes, so the half case keeps a
    // whole header and loses later content. It then differs from the cut at 60 bytes, which falls
    // inside SQLite's 100-byte header.
    ASSERT_GT(valid.size(), 16384u);

    struct Case {
        const char* name;
        std::string bytes;
        bool withStaleWal;
        bool earlierAsideExists;
    };
    const std::vector<Case> cases = {
        {"garbage", garbage, true, false},
        {"text file", "key=value\n", false, false},
        {"cut inside the header", valid.substr(0, 60), false, false},
        {"cut to half", valid.substr(0, valid.size() / 2), false, false},
        {"damaged again", garbage, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / c.name;
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.sqlite3";
        WriteBytes(file, c.bytes);
        // The log has to move aside together with its file. Left in place, it would lie beside the
        // fresh store under the name of that store's own log.
        if (c.withStaleWal) WriteBytes(dir / "prefs.sqlite3-wal", "stale log");
        if (c.earlierAsideExists) WriteBytes(dir / "prefs.sqlite3.corrupt-1", "earlier");
        // The number is the first free one: with corrupt-1 taken, the file goes to corrupt-2 and
        // the earlier one keeps its content.
        const fs::path aside = dir / (c.earlierAsideExists ? "prefs.sqlite3.corrupt-2" : "prefs.sqlite3.corrupt-1");
        Log::Clear();

        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_TRUE(Prefs::IsPersistent());
        // The damaged file is moved, not repaired or rewritten, so its bytes must be the same as
        // those written above.
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        if (c.withStaleWal) {
            EXPECT_EQ(ReadBytes(WithSuffixForTest(aside, "-wal")), "stale log");
        }
        if (c.earlierAsideExists) {
            EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3.corrupt-1"), "earlier");
        }
        EXPECT_EQ(LogLinesContaining(aside.filename().string()), 1);
        EXPECT_TRUE(Prefs::All().empty());

        Prefs::SetInt("after", 1);
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir));
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        EXPECT_EQ(LogLinesContaining("corrupt-"), 1);  // the fresh store is not reported again
        Prefs::Close();
    }
}

// Open returns false here, yet the store stays usable: false means "not on disk", not "closed".
// Clearing the log first lets a test call this more than once and still expect one warning that
// names the directory.
void ExpectFallsBackToMemory(const fs::path& dataDir) {
    Log::Clear();
    EXPECT_FALSE(Prefs::Open(dataDir));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_TRUE(Prefs::DataDir().empty());
    EXPECT_EQ(LogLinesContaining("warning"), 1);
    EXPECT_EQ(LogLinesContaining(dataDir.string()), 1);
    Prefs::SetString("k", "v");
    EXPECT_EQ(Prefs::GetString("k"), "v");
    EXPECT_FALSE(Prefs::Save());
}

TEST_F(PrefsTest, DirectoryUnderARegularFileFallsBackToMemory) {
    // A path below a regular file cannot be created by any user, so this case works even where
    // permissions are not enforced.
    WriteBytes(root_ / "file", "x");
    ExpectFallsBackToMemory(root_ / "file" / "data");
}

TEST_F(PrefsTest, ReadOnlyDirectoryFallsBackToMemory) {
    const fs::path dir = root_ / "ro";
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write in spite of the permission bits. The fallback would then not happen, so the
    // test is skipped.
    if (access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not stop writes for this user";
    ExpectFallsBackToMemory(dir);
    // Here the data directory itself is missing and cannot be created, while in the call above it
    // exists and the file inside it cannot be.
    ExpectFallsBackToMemory(dir / "sub");
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3"));
}

// A child whose files may not grow any more: the failing write is logged and not
// acknowledged, earlier values stay readable, and nothing crashes.
TEST_F(PrefsTest, WritesFailingLaterAreLoggedAndLoseOnlyThemselves) {
    // An open SQLite connection must not be carried across a fork, so the store is closed first
    // and the child opens its own.
    Prefs::Close();
    const pid_t pid = ruler::testing::QuietFork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        if (!Prefs::Open(root_)) _exit(10);
        Prefs::SetString("small", "before");
        // The default action of SIGXFSZ ends the process. Once it is ignored, a write beyond the
        // limit fails with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB and each big value is 1 MiB, sixteen times as much, so neither can
        // fit. It is set after "small" has been written, which keeps that value out of its reach.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        Prefs::SetString("big", std::string(1 << 20, 'b'));
        // The second attempt shows that the store still answers after a failed write and logs each
        // failure, hence the count of 2 below.
        Prefs::SetString("big", std::string(1 << 20, 'c'));
        if (LogLinesContaining("could not write 'big'") != 2) code |= 1;
        if (Prefs::LastFailure() != PrefsFailure::WriteError) code |= 8;
        if (Prefs::GetString("big", "absent") != "absent") code |= 2;
        if (Prefs::GetString("small") != "before") code |= 4;
        Prefs::Close();
        // _exit ends the child without running the test framework's exit handlers or flushing
        // output buffers copied from the parent. The bits in code tell the parent which checks
        // failed.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child died from signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no log line, 2: failed write visible, 4: earlier value lost, 8: not reported as a write error";
    // The limit applied to the child alone, so the parent can open and write the store as usual.
    ASSERT_TRUE(Prefs::Open(root_));
    EXPECT_EQ(Prefs::GetString("small"), "before");
}

TEST_F(PrefsTest, SafeFromManyThreads) {
    Prefs::OpenInMemory();
    constexpr int kThreads = 4, kPerThread = 250;
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector is not resized while they run, so no
    // lock is needed. The counts are read after the joins.
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < kPerThread; ++i) {
                const std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
                // Values are unique across threads because i stays below 250: thread 2 stores
                // 20005 for i = 5. A value read from another thread's key would therefore be
                // noticed.
                Prefs::SetInt(key, t * 10000 + i);
                if (Prefs::GetInt(key, -1) != t * 10000 + i) ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
    EXPECT_EQ(Prefs::All().size(), static_cast<std::size_t>(kThreads * kPerThread));
}

// The environment belongs to the whole process, so both variables are saved first and put back at
// the end for the tests that follow.
TEST(PrefsDefaultDataDir, FollowsXdgThenHome) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        // Copies the text, since the pointer from getenv may no longer be valid after a setenv. An
        // unset variable is kept as nullopt, so that it is later unset again rather than set to an
        // empty string.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/ruler"},
        {"", "/home/u", "/home/u/.local/share/ruler"},
        {nullptr, "/home/u", "/home/u/.local/share/ruler"},
        {"relative/data", "/home/u", "/home/u/.local/share/ruler"},  // relative values are ignored
    };
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(Prefs::DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    for (const Saved& s : saved) s.value ? setenv(s.name, s.value->c_str(), 1) : unsetenv(s.name);
}

// Kills a writing child at a random moment, many times: every write it acknowledged
// (reported on the pipe after Set returned) must be there when the store is reopened.
TEST_F(PrefsTest, AcknowledgedWritesSurviveSigkill) {
    std::mt19937 rng(std::random_device{}());
    // The deadline only ends the loop early on a slow build; every round that ran is checked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int round = 0, roundsWithWrites = 0;
    for (; round < 20 && std::chrono::steady_clock::now() < deadline; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round has a directory of its own, so a key left by an earlier round cannot stand in
        // for a lost write.
        const fs::path dir = root_ / ("round" + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Prefs::Close();
        const pid_t pid = ruler::testing::QuietFork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (!Prefs::Open(dir)) _exit(2);
            for (int i = 0;; ++i) {
                const std::string key = "k" + std::to_string(i);
                // The value follows from the index alone, so the parent can work it out again
                // without being told: k4 holds the int 13 and k5 the string "v5".
                if (i % 2 == 0) Prefs::SetInt(key, i * 3 + 1);
                else Prefs::SetString(key, "v" + std::to_string(i));
                // A pipe write this small is atomic, so a kill cannot leave half an index in the
                // pipe. If the pipe is full, the child waits here before it writes further keys.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
            }
        }
        // The parent must give up its own copy of the write end. Otherwise the pipe would never
        // report its end after the child's death, and the reading loop below would hang.
        close(fds[1]);
        // One kill in four lands anywhere from the start; the others (the first among them)
        // after the first acknowledgement, however slow the build is to open the store.
        int acknowledged = 0, index = 0;
        // Rounds 3, 7, 11 and so on skip this read and may kill the child before it has opened the
        // store. In the others the read blocks until the first index arrives; if the child dies
        // before that, it returns 0 and nothing is counted.
        if (round % 4 != 3 && read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            ASSERT_EQ(index, 0);
            acknowledged = 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);

        // What the child wrote stays readable after its death. Indexes arrive in order, so the
        // next one always equals the number counted so far: after 0 and 1 it must be 2.
        while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            ASSERT_EQ(index, acknowledged);
            ++acknowledged;
        }
        close(fds[0]);
        if (acknowledged > 0) ++roundsWithWrites;

        ASSERT_TRUE(Prefs::Open(dir));
        int missing = 0;
        // Checks acknowledged writes only. The kill may fall between a commit and its report, so
        // one more key may be in the store, and that is not an error.
        for (int i = 0; i < acknowledged; ++i) {
            const std::string key = "k" + std::to_string(i);
            const bool ok = i % 2 == 0 ? Prefs::GetInt(key, -1) == i * 3 + 1
                                       : Prefs::GetString(key) == "v" + std::to_string(i);
            if (!ok) ++missing;
        }
        EXPECT_EQ(missing, 0) << "of " << acknowledged << " acknowledged writes";
        Prefs::Close();
    }
    std::printf("[ rounds   ] %d of 20 in the time, %d with acknowledged writes\n", round, roundsWithWrites);
    // With no acknowledged write in any round, the loop would have checked nothing and still
    // passed.
    EXPECT_GT(roundsWithWrites, 0);
}

}  // namespace
}  // namespace ruler::platform
