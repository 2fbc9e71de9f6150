// The data store under trouble, through the real binary: a store that can be read but not
// written, one that cannot be opened at all, one held by another program, a damaged one,
// and two instances saving at once on one data directory. Whatever happens, no result is
// confirmed that is not kept, and the user is told what is going on.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>

#include "e2e/e2e_support.h"
#include "e2e/store_support.h"

extern char** environ;

namespace {

using e2e::Call;
using e2e::Json;
using e2e::kNotSaved;
using e2e::kNotDeleted;
using e2e::NotOpenedNotice;
using e2e::ReadOnlyNotice;
using e2e::RowTexts;
using e2e::SaveFromTheWindow;
using e2e::Sql;
using e2e::Step;
using e2e::StoredNames;
using e2e::StoreE2e;
using e2e::ToastTexts;
using e2e::Type;
namespace fs = std::filesystem;

// Permissions do not stop root, so a root run reads the store as an unprivileged user; the
// test folder lets that user write its dump.
class ReadOnlyStoreE2e : public StoreE2e {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        StoreE2e::TearDown();
    }
    // The env prefix of a run that may read but not write the store: the file is read-only,
    // and its folder too when `folderToo` (then not even the store's side files can be made).
    std::string MakeReadOnly(bool folderToo) {
        using fs::perms;
        const bool root = geteuid() == 0;
        fs::permissions(File(), perms::owner_read | perms::group_read | perms::others_read);
        const perms readable = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                               perms::others_read | perms::others_exec;
        // The unprivileged user of a root run needs the folder opened to it to write there.
        fs::permissions(Data(), folderToo ? readable : root ? perms::all : perms::owner_all | readable);
        if (!root) return "TZ=UTC LANG=C LC_ALL=";
        fs::permissions(dir, perms::all);
        return "TZ=UTC LANG=C LC_ALL= setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
};

TEST_F(ReadOnlyStoreE2e, IsUsedAsStoredAndRefusesWhatItCannotKeep) {
    for (const bool folderToo : {true, false}) {
        SCOPED_TRACE(folderToo ? "read-only folder" : "read-only file");
        std::error_code ec;
        fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Data());
        ASSERT_EQ(Run(Step({{"frames", 3}}) + Call("ButtonInchCmScript.OnButtonInchClick") +
                      Call("SaveControllerScript.SaveRulerResult", {"Desk", "12.50", true}))
                      .status,
                  0);
        // A calibrated ruler: the factor as the app stores it, bit pattern and readable copy.
        const float factor = 1.004f;
        Sql(File(), "INSERT OR REPLACE INTO prefs VALUES ('correction', 1, " +
                        std::to_string(std::bit_cast<std::uint32_t>(factor)) + ", 1.004, NULL)");
        const std::string env = MakeReadOnly(folderToo);
        const std::string before = e2e::ReadText(File());

        const std::string script = Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) +
                                   SaveFromTheWindow("Shelf", "40") + Call("SaveWindowScript.Close") +
                                   Call("SavedResultsPageScript.Open") + Step({{"frames", 60}}) +
                                   Step({{"dump", "listed.json"}}) +
                                   Call("ResultLayoutScript.DeleteResult", Json::array(), "resultRow0") +
                                   Call("DeleteResultPanelScript.DeleteResult") + Step({{"frames", 60}});
        const e2e::RunResult r = Run(script, {}, env);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = Dump();
        EXPECT_EQ(d["storeNotice"], ReadOnlyNotice(File()));
        EXPECT_NE(r.err.find(ReadOnlyNotice(File())), std::string::npos) << r.err;
        // What is stored is used as stored: the calibration, the unit and the result.
        EXPECT_FLOAT_EQ(d["statics"]["RulerCanvas"]["correction"].get<float>(), factor);
        EXPECT_EQ(d["statics"]["RulerCanvas"]["isInch"], true);
        EXPECT_EQ(RowTexts(Dump("listed.json")), std::vector<std::string>{"Desk|12.50 cm."});
        // Neither the save nor the deletion is confirmed, and the store is as it was.
        EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{kNotSaved, kNotDeleted}));
        EXPECT_EQ(RowTexts(d), std::vector<std::string>{"Desk|12.50 cm."});
        EXPECT_EQ(e2e::ReadText(File()), before);

        // A unit change and a calibration still work for the run, and the toast does not claim
        // the calibration is kept.
        ASSERT_EQ(Run(Step({{"frames", 3}}) + Call("ButtonInchCmScript.OnButtonCmClick") +
                          Call("MainController.SetMode", {0}) + Call("Mode0Controller.SaveCorrection"),
                      {}, env)
                      .status,
                  0);
        EXPECT_EQ(Dump()["statics"]["RulerCanvas"]["isInch"], false);
        EXPECT_EQ(ToastTexts(Dump()),
                  std::vector<std::string>{"Calibration set for this session only: the ruler cannot write its data"});
        EXPECT_EQ(e2e::ReadText(File()), before);
    }
}

// Stores nothing can be read from: the run starts from defaults and refuses to save.
TEST_F(StoreE2e, AStoreThatCannotBeOpenedIsToldAndSavesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> make;
        std::string reason;
        std::vector<std::string> extra;
        std::string noticeStart;
    };
    const std::vector<Case> cases = {
        {"a folder in the file's place", [](const fs::path& d) { fs::create_directories(d / "prefs.sqlite3"); },
         "a folder or a broken link is where the file should be", {}, ""},
        {"a broken link in the file's place",
         [](const fs::path& d) {
             fs::create_directories(d);
             fs::create_symlink(d / "gone" / "prefs.sqlite3", d / "prefs.sqlite3");
         },
         "a folder or a broken link is where the file should be", {}, ""},
        {"a folder that takes no files", [](const fs::path& d) { fs::create_directory_symlink("/proc/self", d); },
         "no file can be created in that folder", {}, ""},
        {"a link in the file's place",
         [](const fs::path& d) {
             fs::create_directories(d);
             std::ofstream(d / "elsewhere") << "";
             fs::create_symlink(d / "elsewhere", d / "prefs.sqlite3");
         },
         "the file is a link, which the ruler does not follow", {}, ""},
        {"in the user's language", [](const fs::path& d) { fs::create_directories(d / "prefs.sqlite3"); }, "",
         {"--lang", "15"}, "Deine Daten in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        c.make(Data());
        const std::string script = Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) +
                                   SaveFromTheWindow("Shelf", "40") + Step({{"frames", 3}});
        const e2e::RunResult r = Run(script, c.extra);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = Dump();
        ASSERT_TRUE(d.contains("storeNotice"));
        const std::string notice = d["storeNotice"];
        if (c.noticeStart.empty()) {
            EXPECT_EQ(notice, NotOpenedNotice(fs::absolute(File()), c.reason));
            EXPECT_EQ(ToastTexts(d), std::vector<std::string>{kNotSaved});
        } else {
            EXPECT_TRUE(notice.starts_with(c.noticeStart)) << notice;
            EXPECT_EQ(ToastTexts(d).size(), 1u);
        }
        EXPECT_NE(r.err.find(notice), std::string::npos);
        EXPECT_FALSE(d["prefs"].contains("savres_c"));
    }
}

// One damaged page of a store with many results: the results on the other pages come back,
// the user is told how many and where the damaged copy lies, and that copy is untouched.
TEST_F(StoreE2e, ADamagedStoreIsSalvagedAndTold) {
    std::string script = Step({{"frames", 3}});
    constexpr int kResults = 40;
    const auto name = [](int i) { return "result " + std::to_string(i) + " " + std::string(300, 'a' + i % 26); };
    for (int i = 0; i < kResults; ++i) script += Call("SaveControllerScript.SaveRulerResult", {name(i), "1.00", true});
    ASSERT_EQ(Run(script).status, 0);
    ASSERT_FALSE(fs::exists(File().string() + "-wal")) << "a clean exit leaves everything in the file";

    // Garbage over the page that holds result 20's record.
    std::string bytes = e2e::ReadText(File());
    const std::size_t at = bytes.find(name(20));
    ASSERT_NE(at, std::string::npos);
    constexpr std::size_t kPage = 4096;
    for (std::size_t i = at / kPage * kPage; i < (at / kPage + 1) * kPage; ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;

    const e2e::RunResult r = Run(Step({{"frames", 3}}) + Call("SavedResultsPageScript.Open") + Step({{"frames", 60}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    const fs::path aside = Data() / "prefs.sqlite3.corrupt-1";
    EXPECT_EQ(e2e::ReadText(aside), bytes);
    const std::map<int, std::string> kept = StoredNames(d);
    EXPECT_GT(kept.size(), kResults / 2);
    EXPECT_LT(kept.size(), kResults);
    EXPECT_FALSE(kept.contains(20));
    for (const auto& [id, stored] : kept) EXPECT_EQ(stored, name(id));
    // The page lists every result kept; its rows in view show the newest of them in order.
    EXPECT_EQ(d["components"]["SavedResultsPageScript"]["resultCount"], kept.size());
    const std::vector<std::string> rows = RowTexts(d);
    ASSERT_FALSE(rows.empty());
    auto newest = kept.rbegin();
    for (const std::string& row : rows) {
        ASSERT_NE(newest, kept.rend());
        EXPECT_EQ(row, newest->second + "|1.00 cm.");
        ++newest;
    }
    EXPECT_EQ(d["storeNotice"], "Your data in " + File().string() +
                                    " was damaged and has been repaired. Saved results recovered: " +
                                    std::to_string(kept.size()) + ". The damaged copy is kept as " +
                                    aside.string() + ".");
    // Told once: the repaired store opens normally.
    ASSERT_EQ(Run(Step({{"frames", 3}})).status, 0);
    EXPECT_FALSE(Dump().contains("storeNotice"));
}

// A data folder that is a link is the user's choice of place: the store is kept there. A
// link in the store file's place is not followed, and what it points to is left alone.
TEST_F(StoreE2e, LinksToTheFolderAreFollowedAndLinksToTheFileAreNot) {
    const fs::path real = dir / "real";
    fs::create_directories(real);
    fs::create_directory_symlink(real, Data());
    const std::string save = Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) + SaveFromTheWindow("Shelf", "40");
    e2e::RunResult r = Run(save);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ToastTexts(Dump()), std::vector<std::string>{"Result saved: Shelf 40"});
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real / "prefs.sqlite3")));

    fs::remove(Data());
    fs::create_directories(Data());
    fs::create_symlink(real / "prefs.sqlite3", File());
    const std::string before = e2e::ReadText(real / "prefs.sqlite3");
    r = Run(save);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(d["storeNotice"], NotOpenedNotice(File(), "the file is a link, which the ruler does not follow"));
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{kNotSaved});
    EXPECT_FALSE(d["prefs"].contains("savres_c")) << "nothing was read through the link";
    EXPECT_EQ(e2e::ReadText(real / "prefs.sqlite3"), before);
    EXPECT_FALSE(fs::exists(real / "prefs.sqlite3-wal"));
}

// A result counter no save can have written, with no results stored: it reads as absent, and
// saving works again from id 0 instead of being refused without a word.
TEST_F(StoreE2e, AnImpossibleCounterDoesNotStopSaving) {
    for (const char* counter :
         {"0, -3, NULL, NULL", "0, 2147483647, NULL, NULL", "2, NULL, NULL, '7'", "1, 1077936128, 3.0, NULL"}) {
        SCOPED_TRACE(counter);
        fs::remove_all(Data());
        ASSERT_EQ(Run(Step({{"frames", 1}})).status, 0);
        Sql(File(), std::string("INSERT OR REPLACE INTO prefs VALUES ('savres_c', ") + counter + ")");
        ASSERT_EQ(Run(Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) + SaveFromTheWindow("Shelf", "40"))
                      .status,
                  0);
        const Json d = Dump();
        EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Result saved: Shelf 40"});
        EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Shelf"}}));
        EXPECT_EQ(d["prefs"]["savres_c"]["value"], 1);
    }
}

// Rounds of two instances started at once on one fresh data directory, each saving as fast
// as it can through the save window: every result either toast confirmed is in the store
// afterwards, under an id of its own. RULER_RACE_ROUNDS and RULER_RACE_SAVES make the run
// longer (scripts/crash_test.sh).
int FromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::max(1, std::atoi(v)) : fallback;
}

class TwoInstancesE2e : public StoreE2e {
protected:
    // Starts one instance on the shared data directory; its dump goes to `tag`.json.
    pid_t Start(const std::string& tag, int saves) {
        std::string script = Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1});
        for (int i = 0; i < saves; ++i) script += SaveFromTheWindow(tag + "-" + std::to_string(i), "1");
        std::ofstream(dir / (tag + ".jsonl")) << script;
        std::vector<std::string> args = {RULER_BINARY, "--headless", "--screen", "1080x2400", "--dpi", "400x402",
                                         "--data-dir", Data().string(), "--clock", "2027-03-10T21:00:00",
                                         "--settings", (dir / "settings.json").string(),
                                         "--script", (dir / (tag + ".jsonl")).string(),
                                         "--dump", (dir / (tag + ".json")).string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, (dir / (tag + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, RULER_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }
};

TEST_F(TwoInstancesE2e, NoConfirmedSaveIsLost) {
    PastStartScreens();  // writes settings.json
    const int rounds = FromEnv("RULER_RACE_ROUNDS", 3);
    const int saves = FromEnv("RULER_RACE_SAVES", 40);
    // Ends the rounds early on a slow build, well inside ctest's five minutes per test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int confirmed = 0, lost = 0, round = 0;
    for (; round < rounds && std::chrono::steady_clock::now() < deadline; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(Data());
        const pid_t a = Start("A", saves), b = Start("B", saves);
        for (const pid_t pid : {a, b}) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e2e::ReadText(dir / "A.err")
                                                                       << e2e::ReadText(dir / "B.err");
        }
        ASSERT_EQ(Run(Step({{"frames", 1}})).status, 0);
        std::set<std::string> stored;
        const std::map<int, std::string> names = StoredNames(Dump());
        for (const auto& [id, name] : names) stored.insert(name);
        EXPECT_EQ(stored.size(), names.size()) << "a result stored twice";
        for (const char* tag : {"A", "B"}) {
            const Json d = Dump(std::string(tag) + ".json");
            // Neither start gave up on the store and fell back to memory.
            EXPECT_FALSE(d.contains("storeNotice")) << tag << ": " << d.value("storeNotice", "");
            for (const std::string& toast : ToastTexts(d)) {
                if (!toast.starts_with("Result saved: ")) continue;
                ++confirmed;
                const std::string name = toast.substr(14, toast.size() - 14 - 2);  // without " 1"
                if (!stored.contains(name)) ++lost;
            }
        }
    }
    std::printf("two instances: %d rounds, %d confirmed saves, %d lost\n", round, confirmed, lost);
    EXPECT_EQ(lost, 0) << "of " << confirmed << " confirmed saves";
    EXPECT_EQ(confirmed, round * 2 * saves) << "every save is confirmed once the other instance's commit is in";
}

}  // namespace
