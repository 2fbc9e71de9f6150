// What is on disk or on the command line never crashes the app or costs other data: damaged
// preference databases are moved aside and a fresh store is used, values and saved records
// of the wrong type read as absent and are left as they were, a megabyte name saves and
// comes back, damaged or missing locale files fall back with one line, bad scripts stop
// with one line, and a data folder that cannot be made stops the run with one clear line.
#include <SDL.h>
#include <SDL_image.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>

#include <sys/stat.h>

#include "e2e/e2e_support.h"
#include "platform/drawing/text_layout.h"

namespace {

using e2e::Json;
namespace fs = std::filesystem;

using e2e::Call;
using e2e::Press;
using e2e::RowTexts;
using e2e::Step;
using e2e::Type;

class BadInputE2e : public e2e::AppRun {
protected:
    fs::path Store() const { return dir / "data" / "prefs.sqlite3"; }
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // The stored rows of the correction and the saved results, exactly as on disk.
    std::map<std::string, std::string> KeptRows() {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT key, type || '|' || quote(ivalue) || '|' || quote(fvalue) || '|' || "
                                     "quote(svalue) FROM prefs WHERE key = 'correction' OR key LIKE 'savres%'",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
    // Later sessions, started past the splash and the introduction.
    e2e::RunResult RunLater(const std::string& script, std::vector<std::string> extra = {}, bool freshData = false) {
        const std::vector<std::string> settings = PastStartScreens();
        extra.insert(extra.end(), settings.begin(), settings.end());
        return Run(script, extra, freshData);
    }
    // A calibration of 1.02 and one saved result ("kept", id 0): what no bad input may cost.
    static std::string KeepSomething() {
        return Step({{"frames", 3}}) + Call("MainController.SetMode", {0}) +
               Step({{"drag", {{"id", 0}, {"from", {300, 1200}}, {"to", {500, 1200}}, {"frames", 4}}}}) +
               Call("Mode0Controller.SaveCorrection") + Call("MainController.CloseMode") +
               Call("SaveControllerScript.SaveRulerResult", {"kept", "7.00", true});
    }
    static void ExpectKept(const Json& d) {
        EXPECT_NEAR(d["statics"]["RulerCanvas"]["correction"].get<double>(), 1.02, 1e-6);
        EXPECT_EQ(d["prefs"]["savres_id0"]["value"], R"({"name":"kept","value":"7.00","isCm":true})");
    }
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

TEST_F(BadInputE2e, DamagedStoresAreMovedAsideAndTheAppStartsFresh) {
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

TEST_F(BadInputE2e, StoredValuesOfTheWrongTypeReadAsAbsent) {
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

// Saved results whose stored rows are not records, all in one store: each is skipped (a pair
// kind over a one-value record shows with an empty second value, as its members say), the
// good rows show in order, and opening the page rewrites nothing.
TEST_F(BadInputE2e, StoredRecordsThatAreNotRecordsAreSkippedAndLeftAsTheyWere) {
    struct Case {
        const char* what;
        const char* sql;  // $k: the result's kind key, $t: its text key
        bool logged;      // the page names the result it leaves out
    } cases[] = {
        {"not JSON", "UPDATE prefs SET svalue = 'Desk 12.50 cm' WHERE key = '$t'", true},
        {"a JSON number", "UPDATE prefs SET svalue = '42' WHERE key = '$t'", true},
        {"a JSON string holding a record", R"(UPDATE prefs SET svalue = '"{\"name\":\"r\"}"' WHERE key = '$t')", true},
        {"a JSON array", R"(UPDATE prefs SET svalue = '["r","1.00",true]' WHERE key = '$t')", true},
        {"a member of the wrong type", R"(UPDATE prefs SET svalue = '{"name":"r","value":1.5}' WHERE key = '$t')",
         true},
        {"the text stored as an integer", "UPDATE prefs SET type = 0, ivalue = 7, svalue = NULL WHERE key = '$t'",
         true},
        {"the text as binary bytes", "UPDATE prefs SET svalue = X'00FF7B7D0A' WHERE key = '$t'", true},
        {"the kind stored as text", "UPDATE prefs SET type = 2, ivalue = NULL, svalue = '1' WHERE key = '$k'", false},
        {"an unknown kind", "UPDATE prefs SET ivalue = 4 WHERE key = '$k'", true},
        {"the text missing", "DELETE FROM prefs WHERE key = '$t'", true},
        {"a pair kind over a one-value record", "UPDATE prefs SET ivalue = 2 WHERE key = '$k'", false},
    };
    std::string seed = KeepSomething();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        seed += Call("SaveControllerScript.SaveRulerResult", {"r" + std::to_string(i + 1), "1.00", true});
    seed += Call("SaveControllerScript.SaveRulerResultMode2", {"pair", "3.00", "4.00", true});
    ASSERT_EQ(RunLater(seed, {}, true).status, 0);
    fs::remove(dir / "data" / "prefs.sqlite3-shm");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string sql = cases[i].sql;
        const std::string id = std::to_string(i + 1);
        for (std::size_t at; (at = sql.find("$k")) != std::string::npos;) sql.replace(at, 2, "savres_id" + id + "m");
        for (std::size_t at; (at = sql.find("$t")) != std::string::npos;) sql.replace(at, 2, "savres_id" + id);
        Exec(sql);
    }
    const std::map<std::string, std::string> before = KeptRows();

    const e2e::RunResult r = RunLater(Step({{"frames", 3}}) + Press("buttonSavedResults"));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(RowTexts(d), (std::vector<std::string>{"pair|3.00 cm. 4.00 cm. ", "r11|1.00 cm.  cm. ", "kept|7.00 cm."}));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = "[SavedResultsPageScript] result " + std::to_string(i + 1) + " ";
        const bool logged = std::any_of(d["debugLog"].begin(), d["debugLog"].end(), [&](const Json& l) {
            return l.get<std::string>().starts_with(line) && l.get<std::string>().ends_with("; not shown");
        });
        EXPECT_EQ(logged, cases[i].logged) << cases[i].what;
    }
    ExpectKept(d);
    EXPECT_EQ(KeptRows(), before) << "reading the list changes nothing stored";
}

// Dark pixels of a screenshot inside a dump rect (screen pixels, origin bottom-left).
int InkIn(const fs::path& png, const Json& rect) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return -1;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int x0 = rect[0].get<int>(), w = rect[2].get<int>(), h = rect[3].get<int>();
    const int top = rgba->h - rect[1].get<int>() - h;
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(top + h, rgba->h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, rgba->w); ++x) {
            const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            ink += p[0] + p[1] + p[2] < 3 * 100;
        }
    SDL_FreeSurface(rgba);
    return ink;
}

// A megabyte pasted into the focused name field: saved whole, drawn in the field, shown in
// the toast and in the list after a restart, with only what a block can show laid out. The
// field draws its text once and measures it twice to place the caret, each at most a block,
// so each run lays out less than four blocks' worth of text, where the name alone is over
// forty.
TEST_F(BadInputE2e, AMegabyteNameIsSavedWholeAndComesBackAfterARestart) {
    ASSERT_EQ(RunLater(KeepSomething(), {}, true).status, 0);
    std::string name;
    while (name.size() < (1u << 20)) name += "Desk é 日本 ";
    const std::size_t nameUnits = ruler::platform::TextLayout::ToUtf16(name).size();
    const auto laidOut = [](const Json& dump) { return dump["textLayout"]["laidOutUnits"].get<std::uint64_t>(); };
    constexpr std::uint64_t kBound = 4 * ruler::platform::TextLayout::kMaxSurfaceSide;
    e2e::RunResult r = RunLater(Step({{"frames", 3}}) + Call("MainController.SetMode", {2}) + Step({{"wait", 1.5}}) +
                                Press("mode2TrAdapt/buttonSave") + Press("inputField_Name") +
                                Type("inputField_Name", name) +
                                Step({{"screenshot", "typed.png"}}) + Step({{"dump", "typed.json"}}) +
                                Press("buttonSaveResult", 2) +
                                Step({{"screenshot", "saved.png"}}));
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
    Json d = Dump();
    EXPECT_LT(laidOut(d), kBound) << "typing and saving a name of " << nameUnits << " code units";
    const std::string value = d["components"]["Mode2Controller"]["currentValueString"];
    EXPECT_EQ(d["prefs"]["savres_c"]["value"], 2);
    const Json record = Json::parse(d["prefs"]["savres_id1"]["value"].get<std::string>());
    EXPECT_TRUE(record["name"] == name) << "stored " << record["name"].get<std::string>().size() << " bytes";
    EXPECT_EQ(record["value"], value);
    ASSERT_EQ(d["toasts"].size(), 1u);
    EXPECT_TRUE(d["toasts"][0]["text"] == "Result saved: " + name + " " + value);
    ExpectKept(d);

    r = RunLater(Step({{"frames", 3}}) + Press("buttonSavedResults") + Step({{"screenshot", "listed.png"}}));
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
    d = Dump();
    EXPECT_LT(laidOut(d), kBound) << "listing a name of " << nameUnits << " code units";
    const std::vector<std::string> rows = RowTexts(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0] == name + "|" + value + " cm.") << "shown " << rows[0].size() << " bytes";
    EXPECT_EQ(rows[1], "kept|7.00 cm.");
    const Json field = Node(Dump("typed.json"), "CanvasUI/SaveWindow/saveWindowCard/inputField_Name/text");
    EXPECT_GT(InkIn(dir / "typed.png", field["rect"]), 200) << "the name is drawn in the field";
}

// An installed copy: the binary under bin/ and the assets under share/ruler/assets, where it
// looks for them first, so the tests can damage the copy's assets.
class InstalledCopyE2e : public BadInputE2e {
protected:
    void Install() {
        const fs::path prefix = dir / "prefix";
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "ruler");
        std::error_code ec;
        fs::create_hard_link(RULER_BINARY, prefix / "bin" / "ruler", ec);
        if (ec) fs::copy_file(RULER_BINARY, prefix / "bin" / "ruler");
        fs::copy(RULER_ASSET_DIR, Assets(), fs::copy_options::recursive);
        binary = (prefix / "bin" / "ruler").string();
    }
    fs::path Assets() const { return dir / "prefix" / "share" / "ruler" / "assets"; }
    static std::string SegmentLabel(const Json& d) {
        return Node(d, "CanvasUI/mode1AdaptPanel/modeButtons/buttonSegment/label")["text"].get<std::string>();
    }
    static std::vector<std::string> LocaleLogLines(const Json& d) {
        std::vector<std::string> lines;
        for (const Json& l : d["debugLog"])
            if (l.get<std::string>().starts_with("[Locales")) lines.push_back(l);
        return lines;
    }
};

// A damaged German table on a German desktop: English texts, one debug line naming the
// damage, nothing on stderr, and the stored data intact. Damage that makes the file
// unreadable is seen whether German was chosen before or is being chosen now; a missing code
// line only keeps the first run from choosing it.
TEST_F(InstalledCopyE2e, DamagedLocaleFilesFallBackToTheDefaultWithOneLine) {
    struct Case {
        const char* what;
        std::string line0;  // what stands in line 0 of de.txt; the shipped lines follow
        bool chosenBefore;
        const char* logged;
    } cases[] = {
        {"binary bytes", std::string("15\n\0\x01\xFF", 6), true,
         "de.txt unreadable (binary bytes, not text); it falls back to the default locale"},
        {"Latin-1 bytes", "15\nGr\xF6\xDF" "e", false,
         "de.txt unreadable (not UTF-8 text); it falls back to the default locale"},
        {"no line 0", "", false, "[LocalesAPI] Values file 1 has no language code in line 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install();
        ASSERT_EQ(RunLater(KeepSomething(), {"--lang", c.chosenBefore ? "15" : "10"}, true).status, 0);
        if (!c.chosenBefore) {
            fs::remove(dir / "data" / "prefs.sqlite3-shm");
            Exec("UPDATE prefs SET ivalue = 1 WHERE key = 'first_run'");  // no language chosen yet
        }
        const fs::path de = Assets() / "locales" / "de.txt";
        const std::string shipped = e2e::ReadText(de);
        const std::string rest = shipped.substr(shipped.find('\n') + 1);
        std::ofstream(de, std::ios::binary | std::ios::trunc) << (c.line0.empty() ? rest : c.line0 + "\n" + rest);

        const e2e::RunResult r = RunLater("{\"frames\": 1}\n", {"--lang", "15"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const Json d = Dump();
        EXPECT_EQ(SegmentLabel(d), "Segment");
        EXPECT_EQ(d["statics"]["LocalesAPI"]["isLocaled"], true);
        const std::vector<std::string> lines = LocaleLogLines(d);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        ExpectKept(d);
    }
}

// A locale file that is not a regular file (a FIFO nobody writes to) is not waited on: the
// app starts with the default texts and says why in one line.
TEST_F(InstalledCopyE2e, ALocaleFileThatIsNotARegularFileIsNotWaitedOn) {
    Install();
    ASSERT_EQ(RunLater(KeepSomething(), {"--lang", "15"}, true).status, 0);
    const fs::path de = Assets() / "locales" / "de.txt";
    fs::remove(de);
    ASSERT_EQ(mkfifo(de.c_str(), 0600), 0);
    const e2e::RunResult r = RunLater("{\"frames\": 1}\n", {"--lang", "15"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(SegmentLabel(d), "Segment");
    const std::vector<std::string> lines = LocaleLogLines(d);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("de.txt unreadable (not a regular file); it falls back to the default locale"),
              std::string::npos)
        << lines[0];
    ExpectKept(d);
}

// Locale files gone from the install: one line on stderr naming the missing file in the
// install's own folder, and the app runs on with its built-in texts (status 0) and the stored
// data and language choice intact.
TEST_F(InstalledCopyE2e, MissingLocaleFilesGiveOneClearLineAndTheAppRunsOn) {
    struct Case {
        const char* what;
        std::vector<std::string> removed;  // under the assets folder
        const char* named;
    } cases[] = {
        {"the locales folder", {"locales"}, "locales/keys.txt (No such file or directory)"},
        {"the default values file", {"locales/en.txt"}, "locales/en.txt (No such file or directory)"},
        {"settings and keys", {"settings.json", "locales/keys.txt"}, "locales/keys.txt (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install();
        ASSERT_EQ(RunLater(KeepSomething(), {"--lang", "15"}, true).status, 0);
        const std::string shown = SegmentLabel(Dump());
        for (const std::string& name : c.removed) fs::remove_all(Assets() / name);

        const e2e::RunResult r = RunLater("{\"frames\": 1}\n", {"--lang", "15"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_NE(r.err.find("Locale tables missing: " + (Assets() / c.named).string()), std::string::npos) << r.err;
        const Json d = Dump();
        EXPECT_EQ(d["statics"]["LocalesAPI"]["isLocaled"], false);
        EXPECT_NE(SegmentLabel(d), shown) << "not the German text";
        EXPECT_EQ(d["prefs"]["currentLocale"]["value"], 1);
        ExpectKept(d);
    }
}

// Beyond the script errors the harness tests check: a line that does not parse stops the run
// before anything runs; one that fails as it runs leaves the steps before it done (the result
// they saved stays saved). Either way one line, status 2, and nothing stored before is lost.
TEST_F(BadInputE2e, BadScriptsStopAtTheirLineAndKeepWhatWasStored) {
    struct Case {
        std::string line;
        const char* mentions;
        bool earlierStepsRan;
    } cases[] = {
        {R"({"frames": "3"})", "script line 2: frames must be a number, not a string", false},
        {R"([{"frames": 1}])", "script line 2: a step is a JSON object", false},
        {R"({"frames": 1, "wait": 1})", "script line 2: one step per line", false},
        {R"({"call": "MainController.SetMode", "args": 2})", "script line 2: call args must be an array", false},
        {"{\"press\": \"button\xFF\"}", "script line 2: not valid JSON", false},
        {R"({"call": "MainController.SetMode", "args": [2, 3]})",
         "script line 2: call MainController.SetMode: expected 1 argument, got 2", true},
        {R"({"press": "buttonSaveResult"})", "script line 2: press: \"buttonSaveResult\" matches no active node", true},
        {R"({"call": "ResultLayoutScript.DeleteResult", "on": "resultRow7"})",
         "script line 2: call ResultLayoutScript.DeleteResult: no node matches \"resultRow7\"", true},
        {R"({"screenshot": "plainfile/shot.png"})", "script line 2: cannot write screenshot", true},
        {R"({"dump": "plainfile/state.json"})", "script line 2: cannot write dump", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(RunLater(KeepSomething(), {}, true).status, 0);
        std::ofstream(dir / "plainfile") << "x";
        const std::map<std::string, std::string> before = KeptRows();
        const e2e::RunResult r =
            RunLater(Call("SaveControllerScript.SaveRulerResult", {"late", "2.00", true}) + c.line + "\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.json"));
        std::map<std::string, std::string> after = KeptRows(), kept = before;
        if (c.earlierStepsRan) {
            EXPECT_EQ(after["savres_id1"], R"(2|NULL|NULL|'{"name":"late","value":"2.00","isCm":true}')");
            EXPECT_EQ(after["savres_c"], "0|2|NULL|NULL");
            for (const char* key : {"savres_id1", "savres_id1m", "savres_c"}) after.erase(key);
            kept.erase("savres_c");
        }
        EXPECT_EQ(after, kept);
    }
}

TEST_F(BadInputE2e, ADataFolderThatCannotBeMadeStopsWithOneLine) {
    std::ofstream(dir / "plainfile") << "x";
    const e2e::RunResult r = Run("{\"frames\": 1}\n", {"--data-dir", (dir / "plainfile" / "sub").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
