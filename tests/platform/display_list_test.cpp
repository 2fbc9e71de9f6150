// What changed between frames: geometry far off the screen on either side (a runaway scale),
// or not a number, stays whole pixels inside int's range; a frame kept as its items only
// changes nothing.
#include "platform/drawing/display_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ruler::platform {
namespace {

constexpr int kSize = 100;
constexpr long long kFar = 100000002;  // the clamp and its one pixel of margin

void ExpectInRange(const SDL_Rect& r) {
    EXPECT_GE(r.w, 0);
    EXPECT_GE(r.h, 0);
    EXPECT_LE(std::llabs(r.x), kFar);
    EXPECT_LE(std::llabs(r.y), kFar);
    EXPECT_LE(std::llabs(static_cast<long long>(r.x) + r.w), kFar);
    EXPECT_LE(std::llabs(static_cast<long long>(r.y) + r.h), kFar);
}

TEST(DisplayList, GeometryFarOffTheScreenStaysInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : {1e30f, -1e30f, 1e10f, -1e10f, inf, -inf, std::nanf("")}) {
        SCOPED_TRACE(v);
        const int triangleKey = 0, rectKey = 0;
        DisplayList lists[2];
        for (int frame = 0; frame < 2; ++frame) {
            DisplayList& list = lists[frame];
            list.Reset(kSize, kSize);
            // A triangle wholly at the far coordinate.
            const SDL_Vertex triangle[3] = {{{v, v}, {}, {}}, {{v, v}, {}, {}}, {{v, v}, {}, {}}};
            list.BeginItem(&triangleKey);
            DrawOp op;
            op.kind = DrawOp::Kind::Triangles;
            op.clip = {0, 0, kSize, kSize};
            list.Add(op, triangle, 3);
            list.EndItem();
            // A solid rectangle reaching out there, whose extent differs between frames.
            list.BeginItem(&rectKey);
            list.NoteSolidRect(Rect{v, v, 10.0f + static_cast<float>(frame), 10}, Color{});
            DrawOp fill;
            fill.clip = {0, 0, kSize, kSize};
            fill.rect = {0, 0, 10, 10};
            list.Add(fill);
            list.EndItem();
        }
        for (const DrawItem& item : lists[1].Items()) ExpectInRange(item.reach);
        if (const auto changes = DisplayList::Changes(lists[0], lists[1]))
            for (const SDL_Rect& r : *changes) {
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, kSize);
                EXPECT_LE(r.y + r.h, kSize);
            }
    }
}

// The renderer keeps the frame it showed as its items only: the changes against the next
// frame are the same as against the whole list, and no primitive is kept.
TEST(DisplayList, AFrameKeptAsItemsGivesTheSameChanges) {
    const int still = 0, moving = 0, fading = 0;
    auto frame = [&](int step) {
        DisplayList list;
        list.Reset(kSize, kSize);
        const struct {
            const int* key;
            SDL_Rect rect;
            Uint8 alpha;
        } fills[] = {{&still, {5, 5, 10, 10}, 255}, {&moving, {20 + 7 * step, 30, 12, 4}, 255},
                     {&fading, {60, 60, 20, 20}, static_cast<Uint8>(255 - 40 * step)}};
        for (const auto& f : fills) {
            list.BeginItem(f.key);
            DrawOp op;
            op.clip = {0, 0, kSize, kSize};
            op.rect = f.rect;
            op.color = {10, 20, 30, f.alpha};
            list.Add(op);
            list.EndItem();
        }
        return list;
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const DisplayList shown = frame(step), next = frame(step + 1);
        DisplayList kept;
        kept.KeepItemsOf(shown);
        EXPECT_TRUE(kept.Ops().empty());
        EXPECT_TRUE(kept.Vertices().empty());
        const auto whole = DisplayList::Changes(shown, next), fromItems = DisplayList::Changes(kept, next);
        ASSERT_TRUE(whole.has_value());
        ASSERT_TRUE(fromItems.has_value());
        ASSERT_EQ(whole->size(), fromItems->size());
        ASSERT_FALSE(whole->empty());
        for (std::size_t i = 0; i < whole->size(); ++i) EXPECT_TRUE(SDL_RectEquals(&(*whole)[i], &(*fromItems)[i]));
    }
}

}  // namespace
}  // namespace ruler::platform
