// The on-screen strip's rules without drawing: what each key does to its place, length,
// direction and unit; the reading's text in each unit; and its round trip through the store.
#include <gtest/gtest.h>

#include <string>

#include "platform/world/prefs.h"
#include "ruler/overlay_strip.h"

namespace ruler::scale {
namespace {

using platform::KeyPress;

// Only the direction varies between callers. The position, length and thickness are all different
// numbers, so a test that reads the wrong one fails; unit and marker keep their defaults.
OverlayStrip Sample(bool vertical = false) {
    OverlayStrip s;
    s.origin = {100, 200};
    s.length = 500;
    s.thickness = 70;
    s.vertical = vertical;
    return s;
}

TEST(OverlayStrip, KeysMoveByOneAndTenPixelsAndAltArrowsChangeTheLengthAlongTheStrip) {
    // Each row gives the key and the whole state expected after it, so a key that moves the strip
    // must also leave the length alone, and the reverse. Shift turns the step of 1 into 10: Left
    // takes x from 100 to 90, and with Alt added it takes the length from 500 to 490 instead.
    struct Case {
        bool vertical;
        KeyPress key;
        int x, y, length;
        bool changed;
    } cases[] = {
        {false, {"Right", platform::kModNone}, 101, 200, 500, true},
        {false, {"Left", platform::kModShift}, 90, 200, 500, true},
        {false, {"Down", platform::kModNone}, 100, 201, 500, true},
        {false, {"Up", platform::kModShift}, 100, 190, 500, true},
        {false, {"Right", platform::kModAlt}, 100, 200, 501, true},
        {false, {"Left", platform::kModAlt | platform::kModShift}, 100, 200, 490, true},
        {false, {"Down", platform::kModAlt}, 100, 200, 500, false},  // across a horizontal strip
        {true, {"Down", platform::kModAlt | platform::kModShift}, 100, 200, 510, true},
        {false, {"Right", platform::kModCtrl}, 100, 200, 500, false},
        {false, {"X", platform::kModNone}, 100, 200, 500, false},
    };
    for (const Case& c : cases) {
        // A fresh strip for each row keeps the expected values independent of the rows before it.
        OverlayStrip s = Sample(c.vertical);
        EXPECT_EQ(s.ApplyKey(c.key), c.changed) << c.key.name << " " << c.key.mods;
        EXPECT_EQ(s.origin.x, c.x) << c.key.name << " " << c.key.mods;
        EXPECT_EQ(s.origin.y, c.y) << c.key.name << " " << c.key.mods;
        EXPECT_EQ(s.length, c.length) << c.key.name << " " << c.key.mods;
    }
    OverlayStrip s = Sample();
    s.length = OverlayStrip::kMinLength;
    // One pixel shorter would pass the minimum, so the key changes nothing and reports false.
    EXPECT_FALSE(s.ApplyKey({"Left", platform::kModAlt})) << "the length has a floor";
    EXPECT_EQ(s.length, OverlayStrip::kMinLength);
}

TEST(OverlayStrip, RTurnsAroundTheZeroEndAndUCyclesTheUnits) {
    OverlayStrip s = Sample();
    // The point lies 60 right of the origin and 30 below it, so the two directions give different
    // distances: 160 - 100 along the horizontal strip, 230 - 200 once it is vertical.
    const platform::DesktopPoint p{160, 230};
    EXPECT_EQ(s.Along(p), 60);
    ASSERT_TRUE(s.ApplyKey({"R", platform::kModNone}));
    EXPECT_TRUE(s.vertical);
    EXPECT_EQ(s.origin.x, 100);
    EXPECT_EQ(s.origin.y, 200);
    // The turn swaps the sides of the bounds: the thickness of 70 becomes the width and the length
    // of 500 the height.
    EXPECT_EQ(s.Bounds().w, 70);
    EXPECT_EQ(s.Bounds().h, 500);
    EXPECT_EQ(s.Along(p), 30) << "down from the zero end";
    std::string seen;
    // Three presses go once round the cycle, back to the centimetres the strip starts with.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.ApplyKey({"U", platform::kModNone}));
        seen += OverlayUnitName(s.unit) + std::string(" ");
    }
    EXPECT_EQ(seen, "in px cm ");
}

TEST(OverlayStrip, ReadingIsPixelsOverCalibratedPixelsPerUnit) {
    // Pixels per centimetre come first, then pixels per inch: about 47.244 and 120, so 240 pixels
    // read as 2.00 in.
    const OverlayScale scale{37.795277f * 1.25f, 96 * 1.25f};  // 96 dpi with a factor of 1.25
    EXPECT_EQ(OverlayReading(467, OverlayUnit::Pixel, scale), "467 px");
    EXPECT_EQ(OverlayReading(467, OverlayUnit::Centimetre, scale), "9.88 cm");  // 467 / 47.244
    EXPECT_EQ(OverlayReading(240, OverlayUnit::Inch, scale), "2.00 in");
    EXPECT_EQ(OverlayReading(-30, OverlayUnit::Pixel, scale), "-30 px");
    EXPECT_EQ(OverlayReading(50, OverlayUnit::Centimetre, {}), "50 px") << "no scale: no made-up centimetres";
}

TEST(OverlayStrip, StoredStateComesBackAsItWas) {
    platform::Prefs::OpenInMemory();
    EXPECT_FALSE(LoadOverlayStrip().has_value());
    OverlayStrip s = Sample(true);
    // Pixels are not the default unit, so the check below cannot pass on a value that was never
    // stored.
    s.unit = OverlayUnit::Pixel;
    s.marker = 40;  // a marker is for this run only
    StoreOverlayStrip(s);
    const std::optional<OverlayStrip> back = LoadOverlayStrip();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->origin.x, 100);
    EXPECT_EQ(back->origin.y, 200);
    EXPECT_EQ(back->length, 500);
    EXPECT_TRUE(back->vertical);
    EXPECT_EQ(back->unit, OverlayUnit::Pixel);
    EXPECT_FALSE(back->marker.has_value());
    // Writing the key directly goes around StoreOverlayStrip. The load still returns a strip and
    // raises only the length to the minimum.
    platform::Prefs::SetInt("overlayLength", -5);
    EXPECT_EQ(LoadOverlayStrip()->length, OverlayStrip::kMinLength) << "a broken length is kept in range";
    platform::Prefs::Close();
}

}  // namespace
}  // namespace ruler::scale
