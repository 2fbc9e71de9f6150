// Anchored layout: anchors and pivots to screen rects, canvas scaling, re-parenting that keeps
// the on-screen position, and masks that clip.
#include <gtest/gtest.h>

#include "platform/runtime/scene.h"

using namespace ruler::platform;

namespace {
// Compares field by field within a few units in the last place, so rects that went through scaling
// or rotation needn't match bit for bit.
void ExpectRect(Rect r, Rect want) {
    EXPECT_FLOAT_EQ(r.x, want.x);
    EXPECT_FLOAT_EQ(r.y, want.y);
    EXPECT_FLOAT_EQ(r.w, want.w);
    EXPECT_FLOAT_EQ(r.h, want.h);
}
}  // namespace

TEST(Layout, AnchorsAndPivotsGiveScreenRects) {
    Scene scene(1000, 2000);
    // y runs up from the bottom edge. In the first case the anchor point is (500, 1000), and half
    // the size comes off it, giving (450, 975). Where the anchors lie apart, size is added to the
    // span between them: 1000 - 20 = 980 wide, centred on 500, so x is 10.
    struct Case {
        Vec2 amin, amax, pivot, pos, size;
        Rect want;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 975, 100, 50}},
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1930, 100, 50}},        // top-left corner
        {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {30, 40}, {970, 0, 30, 40}},               // bottom-right
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 980, 1960}},     // stretch with margins
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 1880, 1000, 120}},         // top bar
    };
    for (const auto& c : cases) {
        Node* n = scene.Root()->CreateChild("n");
        n->SetLayout(c.amin, c.amax, c.pivot, c.pos, c.size);
        ExpectRect(n->WorldRect(), c.want);
    }
}

TEST(Layout, CanvasScalesItsUnitsAndChildrenNest) {
    Scene scene(1080, 2400);
    Node* canvas = scene.Root()->CreateChild("canvas");
    // One canvas unit is 2.5 pixels, so a 1080 pixel screen is 432 units wide, and the panel's
    // offset of 10 and width of 100 become 25 and 250 pixels.
    canvas->MakeCanvas(2.5f);
    EXPECT_FLOAT_EQ(canvas->RectSize().x, 432);
    Node* panel = canvas->CreateChild("panel");
    panel->SetLayout({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40});
    ExpectRect(panel->WorldRect(), {25, 50, 250, 100});
    Node* child = panel->CreateChild("child");
    // Pinned to the panel's top-right corner at (275, 150) in pixels; the child's own 10 units
    // take 25 off each way.
    child->SetLayout({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    ExpectRect(child->WorldRect(), {250, 125, 25, 25});
}

TEST(Layout, QuarterTurnRunsWidthDownTheScreen) {
    Scene scene(1000, 1000);
    Node* strip = scene.Root()->CreateChild("strip");
    strip->SetLayout({0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0});
    Node* seg = strip->CreateChild("seg");
    seg->SetLayout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 20});
    // The turn goes around the pivot at the top-left of the screen: the width of 200 runs down
    // from 1000 to 800, and the height of 20 points right.
    seg->SetRotation(-90);
    ExpectRect(seg->WorldRect(), {0, 800, 20, 200});
}

TEST(Layout, ReparentKeepsOnScreenPosition) {
    Scene scene(1000, 1000);
    Node* a = scene.Root()->CreateChild("a");
    a->SetLayout({0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 500});
    Node* b = scene.Root()->CreateChild("b");
    b->SetLayout({1, 1}, {1, 1}, {1, 1}, {-50, -50}, {300, 300});
    Node* item = a->CreateChild("item");
    item->SetLayout({0, 1}, {0, 1}, {0, 1}, {10, -10}, {40, 40});
    const Rect before = item->WorldRect();
    item->SetParent(b);
    EXPECT_EQ(item->Parent(), b);
    ExpectRect(item->WorldRect(), before);
    const Vec2 kept = item->AnchoredPosition();
    // With false the anchored position is carried over as it is, and the place on screen may
    // change.
    item->SetParent(a, false);
    EXPECT_EQ(item->AnchoredPosition(), kept);
}

TEST(Layout, MaskClipsChildrenToItsRect) {
    Scene scene(1000, 1000);
    Node* mask = scene.Root()->CreateChild("mask");
    mask->SetLayout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 1000});
    mask->SetMask(true);
    Node* inner = mask->CreateChild("inner");
    inner->SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 100}, {400, 50});
    ExpectRect(inner->ClipRect(), {200, 100, 100, 50});
    // The mask now ends at 100, left of where inner starts at 200; the clip width stops at 0 and
    // doesn't turn negative.
    mask->SetSizeDelta({100, 1000});
    EXPECT_FLOAT_EQ(inner->ClipRect().w, 0);
}

TEST(Layout, FindByPathAndSuffix) {
    Scene scene(100, 100);
    Node* a = scene.Root()->CreateChild("RulerView");
    Node* b = a->CreateChild("numbersTop");
    b->CreateChild("Number1");
    EXPECT_EQ(scene.Root()->Find("RulerView/numbersTop/Number1")->Path(), "RulerView/numbersTop/Number1");
    EXPECT_EQ(scene.FindNode("numbersTop/Number1")->Name(), "Number1");
    EXPECT_EQ(scene.FindNode("Top/Number1"), nullptr);  // suffixes match whole names only
    EXPECT_EQ(scene.FindNode("missing"), nullptr);
}
