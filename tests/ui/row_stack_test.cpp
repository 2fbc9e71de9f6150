// The row stack: rows sit their own space under each other, a row that grows pushes the rows
// under it down, and a page too short for the rows and its footer is scaled down as a whole.
#include <gtest/gtest.h>

#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "ui/page_fit.h"
#include "ui/row_stack.h"
#include "ui/ui_factory.h"

using namespace ruler;
using platform::Node;

namespace {

constexpr ui::Anchor kTopStretch{{0, 1}, {1, 1}, {0.5f, 1}};

struct Page {
    explicit Page(int height) : scene(400, height) {
        Node* canvas = scene.Root()->CreateChild("CanvasUI");
        canvas->MakeCanvas(1);
        page = ui::MakeNode(*canvas, "page", ui::kStretch, {0, 0}, {0, 0});
        fit = page->AddComponent<ui::PageFit>();
        fit->minimum = {360, 300};
        stack = page->AddComponent<ui::RowStack>();
        stack->top = -50;
        stack->footer = 100;
        stack->minimumHeight = 300;
        for (float height : {60.0f, 40.0f, 80.0f}) {
            Node* row = ui::MakeNode(*page, "row", kTopStretch, {0, 0}, {-32, height});
            stack->rows.push_back({platform::Ref<Node>(row), 20});
        }
    }
    Node* Row(int i) { return stack->rows[i].node.get(); }
    float Top(int i) { return Row(i)->AnchoredPosition().y; }
    float Bottom(int i) { return Top(i) - Row(i)->SizeDelta().y; }

    platform::Scene scene;
    Node* page = nullptr;
    ui::PageFit* fit = nullptr;
    ui::RowStack* stack = nullptr;
};

TEST(RowStack, RowsSitTheirSpaceApartAndAGrowingRowPushesTheRestDown) {
    Page p(1000);
    p.stack->LayOut();
    EXPECT_EQ(p.Top(0), -70);
    EXPECT_EQ(p.Top(1), p.Bottom(0) - 20);
    EXPECT_EQ(p.Top(2), p.Bottom(1) - 20);
    EXPECT_EQ(p.stack->NeededHeight(), 70 + 60 + 20 + 40 + 20 + 80 + 100);

    p.Row(1)->SetSizeDelta({-32, 90});  // a line of the middle row wrapped
    p.stack->LayOut();
    EXPECT_EQ(p.Top(1), -150) << "the rows above stay";
    EXPECT_EQ(p.Top(2), -260);
    EXPECT_EQ(p.stack->NeededHeight(), 440);

    // A hidden row keeps its place.
    p.Row(1)->SetActive(false);
    p.stack->LayOut();
    EXPECT_EQ(p.Top(2), -260);
}

TEST(RowStack, APageShorterThanItsRowsAndFooterIsScaledDownToHoldThem) {
    struct Case {
        int screenHeight;
        float scale;
    } cases[] = {{1000, 1}, {440, 1}, {220, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        Page p(c.screenHeight);
        p.Row(1)->SetSizeDelta({-32, 90});
        p.stack->LayOut();
        EXPECT_EQ(p.fit->minimum.y, 440);
        EXPECT_FLOAT_EQ(p.page->Scale().x, c.scale);
        // Shorter rows: never below the page's own least height.
        p.Row(2)->SetSizeDelta({-32, 0});
        p.Row(1)->SetSizeDelta({-32, 0});
        p.stack->LayOut();
        EXPECT_EQ(p.fit->minimum.y, 300);
    }
}

}  // namespace
