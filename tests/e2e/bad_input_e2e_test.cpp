// What is on disk or on the command line never crashes the app: damaged preference
// databases are moved aside and a fresh store is used, values of the wrong type read as
// absent, and a data folder that cannot be made stops the run with one clear line.
#include <sqlite3.h>

#include "e2e/e2e_support.h"

namespace {

using e2e::Json;
namespace fs = std::filesystem;

class BadInput : public e2e::AppRun {
protected:
    fs::path Store() const { return dir / "data" / "prefs.sqlite3"; }
    void SetStoredValue(const std::string& key, int type, const std::string& sqlValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE prefs SET type = " + std::to_string(type) + ", ivalue = NULL, fvalue = NULL, " +
                                "svalue = " + sqlValue + " WHERE key = '" + key + "'";
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
};

TEST_F(BadInput, DamagedStoresAreMovedAsideAndTheAppStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f'); }},
        {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"empty header", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "SQLite format 3"; }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run("{\"press\": \"buttonInch\"}\n", {}, true).status, 0) << c.name;
        ASSERT_TRUE(fs::exists(Store()));
        // Make sure the data sits in the main file, not only in the write-ahead log.
        fs::remove(dir / "data" / "prefs.sqlite3-wal");
        fs::remove(dir / "data" / "prefs.sqlite3-shm");
        c.damage(Store());
        const e2e::RunResult r = Run("{\"frames\": 1}\n");
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        const Json d = Dump();
        EXPECT_EQ(d["statics"]["RulerCanvas"]["isInch"], false) << c.name << ": a fresh store";
        bool movedAside = false;
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            movedAside |= entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0;
        EXPECT_TRUE(movedAside) << c.name << ": the damaged file is kept, renamed";
    }
}

TEST_F(BadInput, StoredValuesOfTheWrongTypeReadAsAbsent) {
    ASSERT_EQ(Run("{\"press\": \"buttonInch\"}\n{\"call\": \"MainController.SetMode\", \"args\": [0]}\n"
                  "{\"call\": \"Mode0Controller.SaveCorrection\"}\n",
                  {}, true)
                  .status,
              0);
    fs::remove(dir / "data" / "prefs.sqlite3-shm");
    SetStoredValue("correction", 2, "'1.5'");  // a string where a float belongs
    SetStoredValue("isInch", 2, "'yes'");
    ASSERT_EQ(Run("{\"frames\": 1}\n").status, 0);
    const Json d = Dump();
    EXPECT_EQ(d["statics"]["RulerCanvas"]["correction"], 1);
    EXPECT_EQ(d["statics"]["RulerCanvas"]["isInch"], false);
}

TEST_F(BadInput, ADataFolderThatCannotBeMadeStopsWithOneLine) {
    std::ofstream(dir / "plainfile") << "x";
    const e2e::RunResult r = Run("{\"frames\": 1}\n", {"--data-dir", (dir / "plainfile" / "sub").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
