// The result store over the real preferences store: ids from the counter, the two keys of
// each result, loads that overwrite only what the text holds, and the counter's limits.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "results/results_store.h"

namespace ruler::results {
namespace {

using platform::Prefs;

class ResultStore : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
    }
    // A store that has read the counter, as after the scene's start.
    ResultsStore& Started() {
        scene = std::make_unique<platform::Scene>(100, 100);
        store = scene->Root()->CreateChild("store")->AddComponent<ResultsStore>();
        scene->StartPending();
        return *store;
    }
    static std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const auto& e : Prefs::All()) keys.push_back(e.key);
        return keys;
    }
    static void Delete(int id) {
        Prefs::DeleteKey(ResultsStore::KindKey(id));
        Prefs::DeleteKey(ResultsStore::TextKey(id));
    }
    std::unique_ptr<platform::Scene> scene;
    ResultsStore* store = nullptr;
};

// Each case runs a few steps on a fresh store and checks the keys that result.
TEST_F(ResultStore, IdsComeFromTheCounterAndDeletionsLeaveGaps) {
    struct Case {
        const char* name;
        std::function<void(ResultsStore&)> steps;
        std::vector<std::optional<int>> ids;  // what each save returned
        std::vector<std::string> keys;
    };
    std::vector<std::optional<int>> got;
    auto save = [&](ResultsStore& s) { got.push_back(s.SaveRulerResult("r", "1.00", true)); };
    auto savePair = [&](ResultsStore& s) { got.push_back(s.SaveRulerResultMode2("p", "1", "2", false)); };
    const Case cases[] = {
        {"fresh install", save, {0}, {"savres_c", "savres_id0", "savres_id0m"}},
        {"save save delete-0 save",
         [&](ResultsStore& s) {
             save(s);
             save(s);
             Delete(0);
             save(s);
         },
         {0, 1, 2},
         {"savres_c", "savres_id1", "savres_id1m", "savres_id2", "savres_id2m"}},
        {"two kinds",
         [&](ResultsStore& s) {
             save(s);
             savePair(s);
         },
         {0, 1},
         {"savres_c", "savres_id0", "savres_id0m", "savres_id1", "savres_id1m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        got.clear();
        ResultsStore& s = Started();
        c.steps(s);
        EXPECT_EQ(got, c.ids);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(Prefs::GetInt("savres_c"), static_cast<int>(c.ids.size()));
        EXPECT_EQ(s.savedResultCount, static_cast<int>(c.ids.size()));
    }
    EXPECT_EQ(Prefs::GetInt("savres_id0m"), 1);
    EXPECT_EQ(Prefs::GetInt("savres_id1m"), 2);
    EXPECT_EQ(Prefs::GetString("savres_id1"), R"({"name":"p","value":"1","isCm":false,"value2":"2"})");
}

TEST_F(ResultStore, TheCounterIsReadAtStartAndNeverReused) {
    Prefs::SetInt("savres_c", 41);
    ResultsStore& s = Started();
    EXPECT_EQ(s.savedResultCount, 41);
    EXPECT_EQ(s.SaveRulerResult("a", "1", true), 41);
    // A restart continues from the stored counter.
    EXPECT_EQ(Started().SaveRulerResult("b", "2", true), 42);
    EXPECT_EQ(Prefs::GetInt("savres_c"), 43);
}

// The last id below the limit is still handed out; past it, saves are refused and say why,
// also after a restart (the stored result at the last id puts the counter at its end).
TEST_F(ResultStore, ACounterAtItsLargestValueRefusesTheSave) {
    Prefs::SetInt("savres_c", INT_MAX - 1);
    ResultsStore& s = Started();
    EXPECT_EQ(s.SaveRulerResult("last", "1", true), INT_MAX - 1);
    EXPECT_EQ(Prefs::GetInt("savres_c"), INT_MAX);
    EXPECT_EQ(s.SaveRulerResult("over", "1", true), std::nullopt);
    EXPECT_EQ(s.refusal, StoreRefusal::NoId);
    ResultsStore& again = Started();
    EXPECT_EQ(again.SaveRulerResultMode2("x", "1", "2", true), std::nullopt);
    EXPECT_EQ(again.refusal, StoreRefusal::NoId);
    EXPECT_EQ(ResultsStore::StoredIds(INT_MAX), std::vector<int>{INT_MAX - 1});
    EXPECT_EQ(Prefs::GetInt("savres_c"), INT_MAX);
}

// A counter no save can have written (negative, or of another type) with no results says
// nothing about the ids in use: it reads as absent, and saving works from id 0.
TEST_F(ResultStore, AnImpossibleCounterReadsAsAbsent) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"-1", [] { Prefs::SetInt("savres_c", -1); }},
        {"INT_MIN", [] { Prefs::SetInt("savres_c", INT_MIN); }},
        {"INT_MAX", [] { Prefs::SetInt("savres_c", INT_MAX); }},
        {"a string", [] { Prefs::SetString("savres_c", "7"); }},
        {"a float", [] { Prefs::SetFloat("savres_c", 3.5f); }},
    };
    for (const auto& [name, store] : cases) {
        SCOPED_TRACE(name);
        Prefs::DeleteAll();
        store();
        ResultsStore& s = Started();
        EXPECT_EQ(s.SaveRulerResult("x", "1", true), 0);
        EXPECT_EQ(s.SaveRulerResultMode2("y", "1", "2", true), 1);
        EXPECT_EQ(Prefs::GetInt("savres_c"), 2);
        EXPECT_EQ(ResultsStore::StoredIds(INT_MAX), (std::vector<int>{1, 0}));
    }
}

// Ids 0 to 2 are stored; then the counter is damaged. No save may take an id that still
// holds a result, while leftovers that are no result (a kind key without text, as a save
// killed midway leaves it) are taken again.
TEST_F(ResultStore, ACounterBehindTheStoredResultsNeverOverwritesOne) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        int id;  // what the next save takes
    } cases[] = {
        {"counter lost", [] { Prefs::DeleteKey("savres_c"); }, 3},
        {"counter stored as text", [] { Prefs::SetString("savres_c", "3"); }, 3},
        {"counter lower", [] { Prefs::SetInt("savres_c", 1); }, 3},
        {"killed before the counter was written",
         [] {
             Prefs::SetInt("savres_id3m", 1);
             Prefs::SetString("savres_id3", R"({"name":"unconfirmed","value":"1","isCm":true})");
         },
         4},
        {"killed before the text was written", [] { Prefs::SetInt("savres_id3m", 1); }, 3},
        {"a gap left by a deletion",
         [] {
             Delete(0);
             Prefs::SetInt("savres_c", 0);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        for (const char* name : {"a", "b", "c"}) Started().SaveRulerResult(name, "1", true);
        c.damage();
        ResultsStore& s = Started();
        EXPECT_EQ(Prefs::GetInt("savres_c"), c.id) << "the page counts from the stored counter";
        EXPECT_EQ(s.SaveRulerResult("new", "2", false), c.id);
        EXPECT_EQ(Prefs::GetInt("savres_c"), c.id + 1);
        for (int id = 0; id < 3; ++id) {
            ResultsStore::RulerResult r;
            if (s.LoadRulerResult(id, r)) {
                EXPECT_EQ(r.name, std::string(1, static_cast<char>('a' + id)));
            }
        }
        ResultsStore::RulerResult latest;
        ASSERT_TRUE(s.LoadRulerResult(c.id, latest));
        EXPECT_EQ(latest.name, "new");
    }
    // Stored results that reach the largest id leave no id to hand out.
    Prefs::DeleteAll();
    Prefs::SetInt("savres_id2147483646m", 1);
    Prefs::SetString("savres_id2147483646", R"({"name":"last"})");
    Prefs::SetInt("savres_id0m", 1);
    Prefs::SetString("savres_id0", R"({"name":"first"})");
    EXPECT_EQ(Started().SaveRulerResult("x", "1", true), std::nullopt);
    EXPECT_EQ(Prefs::GetString("savres_id0"), R"({"name":"first"})");

    // A result written under the next id behind the store's back is not overwritten.
    Prefs::DeleteAll();
    ResultsStore& s = Started();
    Prefs::SetInt("savres_id0m", 1);
    Prefs::SetString("savres_id0", R"({"name":"elsewhere"})");
    EXPECT_EQ(s.SaveRulerResult("x", "1", true), 1);
    EXPECT_EQ(Prefs::GetString("savres_id0"), R"({"name":"elsewhere"})");
}

TEST_F(ResultStore, LoadsOverwriteOnlyWhatTheTextHolds) {
    ResultsStore& s = Started();
    s.SaveRulerResult("Desk \"top\" \\ left", "12.50", true);
    s.SaveRulerResultMode2("Window", "80.00", "120.50", true);
    ResultsStore::RulerResultMode2 pair;
    pair.name = "stale";
    EXPECT_TRUE(s.LoadRulerResult(1, pair));
    EXPECT_EQ(pair.name, "Window");
    EXPECT_EQ(pair.value2, "120.50");
    ResultsStore::RulerResult single{"stale", "stale", false};
    EXPECT_TRUE(s.LoadRulerResult(0, single));
    EXPECT_EQ(single.name, "Desk \"top\" \\ left");
    EXPECT_EQ(single.value, "12.50");
    EXPECT_TRUE(single.isCm);

    // Missing or unreadable text leaves the target alone and says so.
    Prefs::SetInt("savres_id5m", 1);
    Prefs::SetInt("savres_id6m", 1);
    Prefs::SetString("savres_id6", "{\"name\":");
    Prefs::SetInt("savres_id7m", 1);
    Prefs::SetInt("savres_id7", 3);  // a text key of the wrong stored type
    for (int id : {5, 6, 7, 99}) {
        ResultsStore::RulerResult kept{"kept", "kept", true};
        EXPECT_FALSE(s.LoadRulerResult(id, kept)) << id;
        EXPECT_EQ(kept.name, "kept");
    }
    EXPECT_EQ(s.LoadRulerResultMode(99), 0);
    Prefs::SetInt("savres_id8m", 7);
    EXPECT_EQ(s.LoadRulerResultMode(8), 7);
}

TEST_F(ResultStore, StoredIdsFollowWhatIsStoredNotTheCounter) {
    Prefs::SetInt("savres_id3m", 1);
    Prefs::SetInt("savres_id10m", 2);
    Prefs::SetInt("savres_id12m", 1);  // at or above the counter: not a result
    Prefs::SetInt("savres_id0m", 1);
    Prefs::SetInt("savres_id01m", 1);  // not how an id is written
    Prefs::SetString("savres_id4m", "1");
    Prefs::SetInt("savres_idm", 1);
    Prefs::SetInt("savres_id99999999999m", 1);
    Prefs::SetInt("savres_id-3m", 1);
    EXPECT_EQ(ResultsStore::StoredIds(12), (std::vector<int>{10, 3, 0}));
    EXPECT_TRUE(ResultsStore::StoredIds(0).empty());
    EXPECT_TRUE(ResultsStore::StoredIds(-5).empty());
    // From the stored keys, not a walk down from the counter (which would never end here);
    // its speed is a case in bench/results_bench.cpp.
    EXPECT_EQ(ResultsStore::StoredIds(INT_MAX), (std::vector<int>{12, 10, 3, 0}));
}

}  // namespace
}  // namespace ruler::results
