// The saved-results page in the real scene: rows newest first from the store, pooled and
// reused, no stale row after deletions or unreadable records, deletion through the
// confirmation panel with its pending state cleared at every exit, scrolling, and the page
// being modal over the plain ruler.

#include "results_fixture.h"
#include "results/scroll_list.h"

namespace ruler::results::testing {
namespace {

using platform::Prefs;

class SavedResultsPageTest : public ResultsScene {
protected:
    void Open() {
        Press("buttonSavedResults");
        Frames(30);
        ASSERT_TRUE(page->GetNode()->ActiveInHierarchy());
    }
    void Close() {
        Press("buttonCloseSavedResults");
        Frames(60);
    }
    // Asks to delete the row at `position` through its own control, then answers.
    void DeleteRow(int position, bool confirm = true) {
        Press("resultRow" + std::to_string(position) + "/resultId" +
              std::to_string(page->resultLayoutScripts.at(static_cast<std::size_t>(position))->resultid) +
              "/buttonDelete");
        Frames(20);
        ASSERT_TRUE(panel->GetNode()->ActiveInHierarchy());
        Press(confirm ? "buttonConfirmDelete" : "buttonCancelDelete");
        Frames(60);
    }
    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        for (const Row& r : Rows()) ids.push_back(r.id);
        return ids;
    }
    static bool Stored(int id) { return Prefs::HasKey(ResultsStore::KindKey(id)); }
};

// Another instance saving to the same store: the page shows its result when it opens, and
// the next save here takes the id after it.
TEST_F(SavedResultsPageTest, ShowsWhatAnotherInstanceSavedAndNeverTakesItsId) {
    LockableFileStore file;
    Restart();
    EXPECT_EQ(store->SaveRulerResult("Mine", "1.00", true), 0);
    file.Exec("INSERT OR REPLACE INTO prefs VALUES ('savres_id1m', 0, 1, NULL, NULL);"
              "INSERT OR REPLACE INTO prefs VALUES ('savres_id1', 2, NULL, NULL, "
              "'{\"name\":\"Theirs\",\"value\":\"2.00\",\"isCm\":true}');"
              "INSERT OR REPLACE INTO prefs VALUES ('savres_c', 0, 2, NULL, NULL)");
    Open();
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Theirs", "2.00 cm."}, {0, "Mine", "1.00 cm."}}));
    Close();
    EXPECT_EQ(store->SaveRulerResult("Mine again", "3.00", true), 2);
}

TEST_F(SavedResultsPageTest, ListsResultsNewestFirstWithTheirUnits) {
    store->SaveRulerResult("Desk", "12.50", true);
    store->SaveRulerResultMode2("Window", "80.00", "120.50", true);
    store->SaveRulerResult("Box", "3.25", false);
    store->SaveRulerResultMode2("Frame", "4.00", "5.00", false);
    Open();
    EXPECT_TRUE(main->savewindowIsOpen);
    EXPECT_EQ(Rows(), (std::vector<Row>{{3, "Frame", "4.00 in. 5.00 in. "},
                                        {2, "Box", "3.25 in."},
                                        {1, "Window", "80.00 cm. 120.50 cm. "},
                                        {0, "Desk", "12.50 cm."}}));
    EXPECT_FALSE(page->emptyNotice->ActiveSelf());
    // Rows lie one under the other in list order, named by position and id.
    EXPECT_NE(scene->FindNode("resultRow0/resultId3"), nullptr);
    EXPECT_NE(scene->FindNode("resultRow3/resultId0"), nullptr);
    EXPECT_GT(scene->FindNode("resultRow0")->WorldRect().y, scene->FindNode("resultRow1")->WorldRect().y);
    Close();
    EXPECT_FALSE(main->savewindowIsOpen);
    EXPECT_FALSE(page->GetNode()->ActiveSelf());
}

TEST_F(SavedResultsPageTest, AnEmptyStoreShowsTheNoticeAndMakesNoRows) {
    Open();
    EXPECT_EQ(page->ShownRows(), 0);
    EXPECT_TRUE(page->resultLayoutScripts.empty());
    EXPECT_TRUE(page->emptyNotice->ActiveInHierarchy());
    EXPECT_EQ(page->emptyNotice->GetComponent<platform::Label>()->GetText(), "No saved results yet");
}

TEST_F(SavedResultsPageTest, EachRowDeletesItsOwnResult) {
    // Ids 0 to 4 with 2 deleted: four rows, and each row's control deletes the id it shows.
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(position);
        Prefs::DeleteAll();
        Restart();
        for (const char* name : {"a", "b", "c", "d", "e"}) store->SaveRulerResult(name, "1.00", true);
        Prefs::DeleteKey("savres_id2m");
        Prefs::DeleteKey("savres_id2");
        Open();
        ASSERT_EQ(ShownIds(), (std::vector<int>{4, 3, 1, 0}));
        const int id = ShownIds()[static_cast<std::size_t>(position)];
        platform::Bridge::ResetForTests();
        DeleteRow(position);
        EXPECT_FALSE(Stored(id));
        EXPECT_FALSE(Prefs::HasKey(ResultsStore::TextKey(id)));
        std::vector<int> left{4, 3, 1, 0};
        std::erase(left, id);
        EXPECT_EQ(ShownIds(), left);
        for (int other : left) EXPECT_TRUE(Stored(other)) << other;
        EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Result deleted"});
        EXPECT_EQ(Prefs::GetInt("savres_c"), 5) << "a deletion leaves the counter alone";
        EXPECT_EQ(scene->FindNode("resultId" + std::to_string(id)), nullptr);
    }
}

TEST_F(SavedResultsPageTest, ReopeningShowsEveryResultOnceWithNoStaleRow) {
    for (const char* name : {"a", "b", "c"}) store->SaveRulerResult(name, name, true);
    Open();
    DeleteRow(1);  // id 1
    Close();
    store->SaveRulerResultMode2("d", "4", "5", false);
    Open();
    EXPECT_EQ(Rows(), (std::vector<Row>{{3, "d", "4 in. 5 in. "}, {2, "c", "c cm."}, {0, "a", "a cm."}}));
    EXPECT_EQ(page->resultLayoutScripts.size(), 3u) << "rows are reused, not remade";

    // Results deleted behind the page's back leave no row showing them.
    Close();
    Prefs::DeleteKey("savres_id3m");
    Prefs::DeleteKey("savres_id0m");
    Open();
    EXPECT_EQ(Rows(), (std::vector<Row>{{2, "c", "c cm."}}));
    int shownSlots = 0;
    for (const auto& r : page->resultLayoutScripts) shownSlots += r->rowTr->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shownSlots, 1);
}

// Rows reuse one scratch record per kind; a result whose text is missing or unreadable must
// not show what the row before it held, and must not disturb the other rows.
TEST_F(SavedResultsPageTest, UnreadableRecordsAreSkippedAndShowNothingStale) {
    struct Case {
        const char* what;
        int kind;
        std::optional<std::string> text;  // none: no text key
        std::optional<Row> shown;         // the row for id 1, if any
    } cases[] = {
        {"no text", 1, std::nullopt, std::nullopt},
        {"empty text", 1, "", std::nullopt},
        {"not JSON", 1, "{\"name\":\"Half", std::nullopt},
        {"an array", 2, "[\"x\"]", std::nullopt},
        {"a name of the wrong type", 1, R"({"name":5,"value":"1","isCm":true})", std::nullopt},
        {"isCm of the wrong type", 2, R"({"name":"n","value":"1","isCm":"yes","value2":"2"})", std::nullopt},
        {"invalid UTF-8", 1, "{\"name\":\"\xFF\",\"value\":\"1\",\"isCm\":true}", std::nullopt},
        {"an unknown kind", 4, R"({"name":"n","value":"1","isCm":true})", std::nullopt},
        {"members missing", 1, R"({"name":"Only"})", Row{1, "Only", " in."}},
        {"no members", 2, "{}", Row{1, "", " in. " " in. "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        Restart();
        store->SaveRulerResultMode2("Two", "8.00", "9.00", true);  // id 0
        Prefs::SetInt("savres_id1m", c.kind);                      // id 1, the damaged one
        if (c.text) Prefs::SetString("savres_id1", *c.text);
        Prefs::SetInt("savres_c", 2);
        store->savedResultCount = 2;
        store->SaveRulerResult("One", "7.00", true);  // id 2
        Open();
        std::vector<Row> want{{2, "One", "7.00 cm."}};
        if (c.shown) want.push_back(*c.shown);
        want.push_back({0, "Two", "8.00 cm. 9.00 cm. "});
        EXPECT_EQ(Rows(), want);
        Close();
    }
}

// Records found unreadable as they come into view leave an empty list: the notice shows, as
// for an empty store.
TEST_F(SavedResultsPageTest, OnlyUnreadableRecordsShowTheEmptyNotice) {
    for (int id = 0; id < 3; ++id) {
        Prefs::SetInt(ResultsStore::KindKey(id), 1 + id % 2);
        Prefs::SetString(ResultsStore::TextKey(id), "not a record");
    }
    Prefs::SetInt("savres_c", 3);
    Open();
    EXPECT_EQ(page->ResultCount(), 0);
    EXPECT_EQ(page->ShownRows(), 0);
    EXPECT_TRUE(page->resultLayoutScripts.empty());
    EXPECT_TRUE(page->emptyNotice->ActiveInHierarchy());
    EXPECT_EQ(page->scrollList->ContentHeight(), 0);
}

TEST_F(SavedResultsPageTest, APendingDeletionIsClearedAtEveryExit) {
    for (const char* name : {"a", "b", "c"}) store->SaveRulerResult(name, "1", true);
    Open();

    // Cancel forgets it: a later confirm deletes nothing.
    DeleteRow(0, false);
    EXPECT_EQ(DeleteResultPanelScript::resultid, -1);
    panel->DeleteResult();
    EXPECT_EQ(ShownIds(), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(ToastTexts().empty());

    // A confirm clears it: a second confirm cannot take another row.
    DeleteRow(0);
    EXPECT_EQ(DeleteResultPanelScript::resultid, -1);
    panel->DeleteResult();
    EXPECT_EQ(ShownIds(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(Stored(1) && Stored(0));
    EXPECT_EQ(ToastTexts().size(), 1u);

    // Filling the page again drops it: the row it named may now show another result.
    Press("resultRow1/resultId0/buttonDelete");
    Frames(20);
    EXPECT_EQ(DeleteResultPanelScript::resultid, 0);
    store->SaveRulerResult("d", "1", true);  // id 3 on top: the row at position 1 now shows id 1
    page->OnOpen();
    Frames(60);
    EXPECT_EQ(DeleteResultPanelScript::resultid, -1);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    panel->DeleteResult();
    EXPECT_EQ(ShownIds(), (std::vector<int>{3, 1, 0}));
    EXPECT_TRUE(Stored(0));

    // Closing the page clears it and takes the panel down.
    Press("resultRow0/resultId3/buttonDelete");
    Frames(20);
    EXPECT_EQ(DeleteResultPanelScript::resultid, 3);
    page->Close();
    Frames(60);
    EXPECT_EQ(DeleteResultPanelScript::resultid, -1);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    panel->DeleteResult();
    EXPECT_TRUE(Stored(3));
}

// A store locked by another process keeps the result: no toast, and its row stays for a
// second try.
TEST_F(SavedResultsPageTest, ADeletionTheStoreDoesNotTakeKeepsTheRow) {
    LockableFileStore file;
    store->SaveRulerResult("a", "1", true);
    store->SaveRulerResult("b", "1", true);
    Open();
    file.Lock();
    DeleteRow(0);
    file.Unlock();
    EXPECT_TRUE(Stored(1));
    EXPECT_EQ(ShownIds(), (std::vector<int>{1, 0}));
    const std::string busy = "Not deleted: another program is using the ruler's data; try again in a moment";
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{busy});
    EXPECT_EQ(DeleteResultPanelScript::resultid, -1);
    DeleteRow(0);
    EXPECT_FALSE(Stored(1));
    EXPECT_EQ(ShownIds(), std::vector<int>{0});
    EXPECT_EQ(ToastTexts(), (std::vector<std::string>{busy, "Result deleted"}));
}

TEST_F(SavedResultsPageTest, DeletingAResultWhoseKeysAreGoneStillRemovesItsRow) {
    store->SaveRulerResult("a", "1", true);
    store->SaveRulerResult("b", "1", true);
    Open();
    Prefs::DeleteAll();
    DeleteRow(0);
    EXPECT_EQ(ShownIds(), std::vector<int>{0});
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Result deleted"});
}

TEST_F(SavedResultsPageTest, TheListScrollsWithinItsContent) {
    for (int i = 0; i < 40; ++i) store->SaveRulerResult("r" + std::to_string(i), "1", true);
    Open();
    ScrollList* list = page->scrollList.get();
    ASSERT_GT(list->MaxOffset(), 0);
    const platform::Rect view = list->GetNode()->ClipRect();
    const platform::Vec2 middle = view.Center();
    const float first = scene->FindNode("resultRow0")->WorldRect().y;
    Drag(middle, middle + platform::Vec2{0, 500});
    EXPECT_GT(list->Offset(), 0);
    EXPECT_NEAR(scene->FindNode("resultRow0")->WorldRect().y - first, 500, 1) << "the rows follow the finger";
    Drag(middle, middle + platform::Vec2{0, 100000});
    EXPECT_EQ(list->Offset(), list->MaxOffset());
    // The last row is then in view.
    const platform::Rect last = scene->FindNode("resultRow39")->WorldRect();
    EXPECT_GE(last.y, view.y - 1);
    Drag(middle, middle - platform::Vec2{0, 100000});
    EXPECT_EQ(list->Offset(), 0);

    // With the confirmation panel in front, drags do not scroll the list behind it.
    Press("resultRow0/resultId39/buttonDelete");
    Frames(20);
    Drag(middle, middle + platform::Vec2{0, 500});
    EXPECT_EQ(list->Offset(), 0);
}

TEST_F(SavedResultsPageTest, ThePageIsModalOverThePlainRuler) {
    Open();
    Press("buttonSegment");
    Frames(5);
    EXPECT_EQ(main->currentMode, 1);
}

TEST_F(SavedResultsPageTest, ACounterFarAheadOfTheResultsOpensAtOnce) {
    Prefs::SetInt("savres_c", INT_MAX - 1);
    Restart();
    store->SaveRulerResult("late", "1", true);
    Prefs::SetInt("savres_id5m", 1);
    Prefs::SetString("savres_id5", R"({"name":"early","value":"2","isCm":true})");
    // The rows come from the stored keys, not from a walk down from the counter (which would
    // never end here); the opening's speed is a case in bench/results_bench.cpp.
    Open();
    EXPECT_EQ(Rows(), (std::vector<Row>{{INT_MAX - 1, "late", "1 cm."}, {5, "early", "2 cm."}}));
}

}  // namespace
}  // namespace ruler::results::testing
