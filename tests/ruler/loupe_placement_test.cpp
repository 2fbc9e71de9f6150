// Where the loupe goes beside a finger, over a grid of finger spots on screens of several
// shapes: always wholly on the screen and clear of the finger.
#include <gtest/gtest.h>

#include <cmath>

#include "ruler/loupe_placement.h"

namespace ruler::scale {
namespace {

using platform::Vec2;

TEST(LoupePlacement, EverywhereOnTheScreenItStaysOnItAndClearOfTheFinger) {
    struct Screen {
        Vec2 size;
        float radius, finger;
    } screens[] = {{{1080, 2400}, 190, 126}, {{540, 1200}, 95, 63}, {{2400, 1080}, 190, 126}, {{360, 640}, 75, 50}};
    for (const Screen& s : screens) {
        for (float fx = 0; fx <= s.size.x; fx += s.size.x / 12) {
            for (float fy = 0; fy <= s.size.y; fy += s.size.y / 12) {
                SCOPED_TRACE(std::to_string(s.size.x) + "x" + std::to_string(s.size.y) + " at " + std::to_string(fx) +
                             "," + std::to_string(fy));
                const Vec2 finger{fx, fy};
                const Vec2 c = PlaceLoupe({finger, s.finger, {fx, s.size.y - 20}, s.radius, s.size});
                EXPECT_GE(c.x - s.radius, -0.01f);
                EXPECT_GE(c.y - s.radius, -0.01f);
                EXPECT_LE(c.x + s.radius, s.size.x + 0.01f);
                EXPECT_LE(c.y + s.radius, s.size.y + 0.01f);
                EXPECT_GE(std::hypot(c.x - fx, c.y - fy), s.radius + s.finger - 0.5f);
            }
        }
    }
}

TEST(LoupePlacement, AboveTheFingerWhereThereIsRoomAndNotOverTheMagnifiedPoint) {
    const Vec2 screen{1080, 2400};
    // Mid-screen: straight above.
    const Vec2 above = PlaceLoupe({{540, 1200}, 126, {540, 2380}, 190, screen});
    EXPECT_FLOAT_EQ(above.x, 540);
    EXPECT_GT(above.y, 1200);
    // Under the top strip the spot above would cover the magnified point: beside the finger.
    const Vec2 beside = PlaceLoupe({{540, 2000}, 126, {540, 2380}, 190, screen});
    EXPECT_GT(std::hypot(beside.x - 540, beside.y - 2380), 190);
}

TEST(LoupePlacement, APlacedLoupeServesUntilTheFingerComesCloseOrLeavesItBehind) {
    const Vec2 screen{1080, 2400};
    const LoupePlacement at{{540, 1200}, 126, {540, 2380}, 190, screen};
    const Vec2 c = PlaceLoupe(at);
    EXPECT_TRUE(LoupeFits(at, c));
    struct Case {
        Vec2 finger;
        bool serves;
    } cases[] = {{{560, 1200}, true}, {{540, 1280}, false}, {{540, 900}, false}, {{540, 1100}, true}};
    for (const Case& k : cases) {
        LoupePlacement moved = at;
        moved.finger = k.finger;
        EXPECT_EQ(LoupeFits(moved, c), k.serves) << k.finger.x << "," << k.finger.y;
    }
    LoupePlacement overSource = at;
    overSource.source = c;
    EXPECT_FALSE(LoupeFits(overSource, c)) << "a loupe over the point it magnifies hides it";
}

}  // namespace
}  // namespace ruler::scale
