// The saved-results page over more results than the screen holds: rows exist only for the
// positions in view plus a margin, each showing the result its position names wherever the
// list is scrolled, deletions close the gap from the results out of view, and closing the
// page lets every row go.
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
    }
    void Open() {
        Press("buttonSavedResults");
        Frames(30);
    }
    ScrollList& List() const { return *page->scrollList.get(); }
    int RowsInView() const {
        return static_cast<int>(std::ceil(List().GetNode()->RectSize().y / page->rowHeight));
    }
    // Every pooled row shows the result of its position (ids count down from the newest) at
    // that position's place in the scrolled list, and the positions in view are all there.
    void ExpectRowsMatchTheList() const {
        const float top = List().GetNode()->WorldRect().y + List().GetNode()->WorldRect().h;
        const float scale = List().GetNode()->WorldRect().h / List().GetNode()->RectSize().y;
        std::vector<bool> shown(kResults, false);
        for (const auto& ref : page->resultLayoutScripts) {
            const ResultLayoutScript& row = *ref.get();
            const int p = row.position;
            ASSERT_GE(p, 0);
            shown[static_cast<std::size_t>(p)] = true;
            EXPECT_EQ(row.rowTr->Name(), "resultRow" + std::to_string(p));
            EXPECT_EQ(row.GetNode()->Name(), "resultId" + std::to_string(row.resultid));
            const int id = kResults - 1 - p;
            EXPECT_EQ(row.resultid, id);
            EXPECT_EQ(row.uitextName->GetText(), "r" + std::to_string(id));
            const platform::Rect r = row.rowTr->WorldRect();
            EXPECT_NEAR(top - (r.y + r.h), (page->rowHeight * static_cast<float>(p) - List().Offset()) * scale, 1.5f)
                << "position " << p;
        }
        const int first = static_cast<int>(List().Offset() / page->rowHeight);
        for (int p = first; p < std::min(kResults, first + RowsInView()); ++p)
            EXPECT_TRUE(shown[static_cast<std::size_t>(p)]) << "position " << p << " is in view but has no row";
    }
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
    EXPECT_FALSE(platform::Prefs::HasKey(SaveControllerScript::KindKey(kResults - 1 - 101)));
    const ResultLayoutScript* moved = scene->FindNode("resultRow101")->GetComponentInChildren<ResultLayoutScript>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->resultid, kResults - 1 - 102) << "the next result moved up into its place";
    EXPECT_EQ(scene->FindNode("resultId" + std::to_string(kResults - 1 - 101)), nullptr);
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
