// Which point of the screen the edge loupe magnifies: the dragged edge where it meets the
// shown strip nearest the finger, the ticks under the finger for the calibration drag, and
// the edge itself where no strip meets it.
#include <gtest/gtest.h>

#include "modes/edge_loupe.h"

namespace ruler::modes {
namespace {

using platform::Vec2;

TEST(EdgeLoupeSource, TheEdgeWhereItMeetsTheNearestShownStrip) {
    constexpr float r = 40, in = 0.75f * r, H = 2400;
    struct Case {
        const char* what;
        std::optional<float> edgeX, edgeY;
        bool top, bottom, left;
        Vec2 finger, expected;
    } cases[] = {
        {"vertical edge, finger high", 700.0f, std::nullopt, true, true, false, {300, 1800}, {700, H - in}},
        {"vertical edge, finger low", 700.0f, std::nullopt, true, true, false, {300, 500}, {700, in}},
        {"top strip hidden", 700.0f, std::nullopt, false, true, false, {300, 1800}, {700, in}},
        {"corner nearer the left strip", 900.0f, 1000.0f, true, true, true, {150, 1000}, {in, 1000}},
        {"calibration: ticks under the finger", std::nullopt, std::nullopt, true, true, false, {420, 2000}, {420, H - in}},
        {"horizontal edge, no strip meets it", std::nullopt, 888.0f, true, true, false, {540, 900}, {540, 888}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scale::LoupeSubject s;
        s.screen = {1080, H};
        s.edgeX = c.edgeX;
        s.edgeY = c.edgeY;
        s.topStrip = c.top;
        s.bottomStrip = c.bottom;
        s.leftStrip = c.left;
        const Vec2 got = EdgeLoupe::ChooseSource(s, c.finger, r);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

}  // namespace
}  // namespace ruler::modes
