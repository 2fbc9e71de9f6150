// The saved-results page over more results than the screen holds: rows exist only for the
// positions in view plus a margin, each showing the result its position names wherever the
// list is scrolled, deletions close the gap from the results out of view, records decoded only
// as they come into view (an unreadable one leaving the list then), and closing the page lets
// every row go.
#include <algorithm>
#include <cmath>

#include "results_fixture.h"
#include "results/scroll_list.h"

namespace ruler::results::testing {
namespace {

constexpr int kResults = 300;

class SavedResultsRowsTest : public ResultsScene {
protected:
    void SetUp() override {
        ResultsScene::SetUp();
        for (int i = 0; i < kResults; ++i) store->SaveRulerResult("r" + std::to_string(i), std::to_string(i), true);
        for (int id = kResults - 1; id >= 0; --id) listed.push_back(id);
    }
    void Open() {
        Press("buttonSavedResults");
        Frames(30);
    }
    ScrollList& List() const { return *page->scrollList.get(); }
    int RowsInView() const {
        return static_cast<int>(std::ceil(List().GetNode()->RectSize().y / page->rowHeight));
    }
    // Every pooled row shows the result `listed` names for its position at that position's
    // place in the scrolled list, and the positions in view are all there.
    void ExpectRowsMatchTheList() const {
        const int total = static_cast<int>(listed.size());
        ASSERT_EQ(page->ResultCount(), total);
        const float top = List().GetNode()->WorldRect().y + List().GetNode()->WorldRect().h;
        const float scale = List().GetNode()->WorldRect().h / List().GetNode()->RectSize().y;
        std::vector<bool> shown(listed.size(), false);
        for (const auto& ref : page->resultLayoutScripts) {
            const ResultLayoutScript& row = *ref.get();
            const int p = row.position;
            ASSERT_GE(p, 0);
            ASSERT_LT(p, total);
            shown[static_cast<std::size_t>(p)] = true;
            EXPECT_EQ(row.rowTr->Name(), "resultRow" + std::to_string(p));
            EXPECT_EQ(row.GetNode()->Name(), "resultId" + std::to_string(row.resultid));
            const int id = listed[static_cast<std::size_t>(p)];
            EXPECT_EQ(row.resultid, id);
            EXPECT_EQ(row.uitextName->GetText(), "r" + std::to_string(id));
            EXPECT_EQ(row.uitextValue->GetText(), std::to_string(id) + " cm.");
            const platform::Rect r = row.rowTr->WorldRect();
            EXPECT_NEAR(top - (r.y + r.h), (page->rowHeight * static_cast<float>(p) - List().Offset()) * scale, 1.5f)
                << "position " << p;
        }
        const int first = static_cast<int>(List().Offset() / page->rowHeight);
        for (int p = first; p < std::min(total, first + RowsInView()); ++p)
            EXPECT_TRUE(shown[static_cast<std::size_t>(p)]) << "position " << p << " is in view but has no row";
    }
    // The page's log lines saying a result is not shown.
    static std::vector<std::string> NotShownLines() {
        std::vector<std::string> lines;
        for (const std::string& l : platform::Log::Lines())
            if (l.starts_with("[SavedResultsPageScript] result ")) lines.push_back(l);
        return lines;
    }
    static std::string NotShown(int id) {
        return "[SavedResultsPageScript] result " + std::to_string(id) + " has no readable record; not shown";
    }

    // The ids the list holds, newest first.
    std::vector<int> listed;
};

TEST_F(SavedResultsRowsTest, OnlyTheRowsInViewExistAndFollowTheScroll) {
    Open();
    EXPECT_EQ(page->ResultCount(), kResults);
    const std::size_t most = static_cast<std::size_t>(RowsInView() + 2 * SavedResultsPageScript::kMarginRows + 1);
    EXPECT_LE(page->resultLayoutScripts.size(), most);
    EXPECT_EQ(List().ContentHeight(), page->rowHeight * kResults) << "the list scrolls over every result";
    ExpectRowsMatchTheList();

    const platform::Vec2 middle = List().GetNode()->ClipRect().Center();
    for (float drag : {700.0f, 3.0f, 5000.0f, -1234.5f, 100000.0f, -40.0f}) {
        SCOPED_TRACE(drag);
        Drag(middle, middle + platform::Vec2{0, drag});
        EXPECT_LE(page->resultLayoutScripts.size(), most);
        ExpectRowsMatchTheList();
    }
    EXPECT_NE(scene->FindNode("resultRow" + std::to_string(kResults - 1) + "/resultId0"), nullptr)
        << "the last result is reachable by its position";
}

TEST_F(SavedResultsRowsTest, ADeletionOutOfTheTopClosesTheGap) {
    Open();
    List().ScrollTo(page->rowHeight * 100);
    Frames(2);
    const std::string name = "resultRow101/resultId" + std::to_string(kResults - 1 - 101) + "/buttonDelete";
    Press(name);
    Frames(20);
    Press("buttonConfirmDelete");
    Frames(60);
    EXPECT_EQ(page->ResultCount(), kResults - 1);
    EXPECT_FALSE(platform::Prefs::HasKey(ResultsStore::KindKey(kResults - 1 - 101)));
    const ResultLayoutScript* moved = scene->FindNode("resultRow101")->GetComponentInChildren<ResultLayoutScript>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->resultid, kResults - 1 - 102) << "the next result moved up into its place";
    EXPECT_EQ(scene->FindNode("resultId" + std::to_string(kResults - 1 - 101)), nullptr);
}

// Records out of view are decoded only when they come into view; an unreadable one then leaves
// the list before any row shows it (logged once), the results after it move up into its place,
// and the list's length follows, also at its end.
TEST_F(SavedResultsRowsTest, AnUnreadableRecordScrolledIntoViewLeavesTheList) {
    using platform::Prefs;
    const auto damage = [&](int position, int kind, const std::string& text) {
        const int id = kResults - 1 - position;
        Prefs::SetInt(ResultsStore::KindKey(id), kind);
        Prefs::SetString(ResultsStore::TextKey(id), text);
        return id;
    };
    // Two side by side in the middle (the second moves into the first one's place as it
    // goes), and the oldest, at the very end of the list.
    const std::vector<int> damaged{damage(150, 1, "{\"name\":\"Half"), damage(151, 2, "[\"r\"]"),
                                   damage(kResults - 1, 1, R"({"name":7})")};
    Open();
    ExpectRowsMatchTheList();
    EXPECT_TRUE(NotShownLines().empty()) << "records out of view are not decoded on opening";

    List().ScrollTo(page->rowHeight * 145);
    Frames(2);
    for (int id : {damaged[0], damaged[1]}) std::erase(listed, id);
    ExpectRowsMatchTheList();
    EXPECT_EQ(NotShownLines(), (std::vector<std::string>{NotShown(damaged[0]), NotShown(damaged[1])}));
    EXPECT_EQ(List().ContentHeight(), page->rowHeight * static_cast<float>(listed.size()));
    for (int id : damaged) EXPECT_EQ(scene->FindNode("resultId" + std::to_string(id)), nullptr);

    // At the end, the list gets a row shorter as the oldest leaves, and stays scrolled to its end.
    const platform::Vec2 middle = List().GetNode()->ClipRect().Center();
    Drag(middle, middle + platform::Vec2{0, 100000});
    std::erase(listed, damaged[2]);
    ExpectRowsMatchTheList();
    EXPECT_EQ(List().Offset(), List().MaxOffset());
    EXPECT_EQ(List().ContentHeight(), page->rowHeight * static_cast<float>(listed.size()));
    EXPECT_NE(scene->FindNode("resultRow" + std::to_string(listed.size() - 1) + "/resultId1"), nullptr);

    // Scrolling back over them decodes nothing again.
    Drag(middle, middle - platform::Vec2{0, 100000});
    ExpectRowsMatchTheList();
    EXPECT_EQ(NotShownLines().size(), damaged.size());
}

TEST_F(SavedResultsRowsTest, ClosingThePageLetsEveryRowGo) {
    std::size_t nodesBefore = 0;
    scene->ForEachNode([&](platform::Node&) { ++nodesBefore; });
    Open();
    Press("buttonCloseSavedResults");
    Frames(60);
    ASSERT_FALSE(page->GetNode()->ActiveSelf());
    EXPECT_TRUE(page->resultLayoutScripts.empty());
    EXPECT_TRUE(scene->ComponentsByClass("ResultLayoutScript").empty());
    std::size_t nodesAfter = 0;
    scene->ForEachNode([&](platform::Node&) { ++nodesAfter; });
    EXPECT_EQ(nodesAfter, nodesBefore);
    // Opening again reads the store afresh.
    store->SaveRulerResult("newest", "1", true);
    Open();
    EXPECT_EQ(page->ResultCount(), kResults + 1);
    EXPECT_EQ(page->resultLayoutScripts.front()->uitextName->GetText(), "newest");
}

}  // namespace
}  // namespace ruler::results::testing
