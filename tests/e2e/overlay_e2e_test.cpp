// The on-screen strip run headless (`ruler --overlay --headless`): the virtual screen is the
// desktop, the strip lies on it at its place, and the script's pointer is the desktop's.
// Readings in each unit against the calibrated scale, keys, drags, the marker, the copied
// text, another monitor's scale, what the next run restores, and what the pixels show.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <cmath>
#include <string>

#include "e2e/e2e_support.h"
#include "platform/world/prefs.h"

namespace {
using e2e::Json;
using e2e::Step;

constexpr float kPxPerCm96 = 96 / 2.54f;

class OverlayE2e : public e2e::AppRun {
protected:
    e2e::RunResult Strip(const std::string& script, const std::string& screen = "1280x800") {
        return Run(script, {"--overlay", "--screen", screen, "--dpi", "96"});
    }
    // The pointer at a desktop pixel (top-left origin) of the 800 px tall screen.
    static std::string PointerAt(int x, int y, const char* button = "none") {
        return Step({{"pointer", {{"x", x + 0.5}, {"y", 800 - y - 0.5}, {"button", button}}}});
    }
    void StoreCorrection(float factor) {
        ASSERT_TRUE(ruler::platform::Prefs::Open(dir / "data"));
        ruler::platform::Prefs::SetFloat("correction", factor);
        ruler::platform::Prefs::Close();
    }
};

TEST_F(OverlayE2e, ReadingIsThePointersDistanceInPixelsAndInCalibratedUnits) {
    StoreCorrection(1.25f);
    // The default strip: 60 % of the screen's width, centred, a third down.
    const e2e::RunResult r = Strip(PointerAt(700, 300) + Step({{"dump", "cm.json"}}) + Step({{"key", "u"}}) +
                                   Step({{"dump", "in.json"}}) + Step({{"key", "u"}}) + Step({{"key", "ctrl+c"}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json cm = Dump("cm.json")["overlay"], in = Dump("in.json")["overlay"], px = Dump()["overlay"];
    EXPECT_EQ(cm["x"], 256);
    EXPECT_EQ(cm["length"], 768);
    const int along = 700 - 256;
    EXPECT_EQ(px["pointerAlong"], along);
    EXPECT_EQ(px["reading"], std::to_string(along) + " px");
    EXPECT_EQ(Dump()["clipboard"], std::to_string(along) + " px");
    EXPECT_NEAR(cm["pxPerCm"].get<float>(), kPxPerCm96 * 1.25f, 1e-3);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f cm", along / (kPxPerCm96 * 1.25));
    EXPECT_EQ(cm["reading"], expected);
    std::snprintf(expected, sizeof expected, "%.2f in", along / (96 * 1.25));
    EXPECT_EQ(in["reading"], expected);
}

TEST_F(OverlayE2e, KeysMoveTurnAndResizeAndTheNextRunOpensItAsItWas) {
    const e2e::RunResult r = Strip(Step({{"key", "Right"}}) + Step({{"dump", "one.json"}}) +
                                   Step({{"key", "shift+Down"}}) + Step({{"dump", "ten.json"}}) +
                                   Step({{"key", "alt+shift+Right"}}) + Step({{"key", "r"}}) + Step({{"key", "u"}}) +
                                   Step({{"key", "Escape"}}) + Step({{"frames", 5}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Dump("one.json")["overlay"]["x"], 257);
    EXPECT_EQ(Dump("one.json")["overlay"]["y"], 266);
    EXPECT_EQ(Dump("ten.json")["overlay"]["y"], 276);
    // Turned on its zero end: it runs down and stops at the screen's edge (800 - 276).
    const Json closed = Dump()["overlay"];
    EXPECT_EQ(closed["vertical"], true);
    EXPECT_EQ(closed["length"], 524);
    EXPECT_EQ(Dump()["frame"], Dump("ten.json")["frame"].get<int>() + 4) << "Escape ended the run: no frames after it";

    ASSERT_EQ(Strip(PointerAt(300, 376)).status, 0);
    const Json again = Dump()["overlay"];
    EXPECT_EQ(again["x"], 257);
    EXPECT_EQ(again["y"], 276);
    EXPECT_EQ(again["length"], 524);
    EXPECT_EQ(again["vertical"], true);
    EXPECT_EQ(again["unit"], "in");
    EXPECT_EQ(again["pointerAlong"], 100) << "down from the zero end";
}

TEST_F(OverlayE2e, DragMovesOrLengthensAndAClickDropsAMarker) {
    const e2e::RunResult r =
        Strip(PointerAt(400, 300, "down") + PointerAt(450, 320, "held") + PointerAt(450, 320, "up") +
              Step({{"dump", "moved.json"}}) +
              // The far end (306 + 768 - 1) grips the length.
              PointerAt(1070, 330, "down") + PointerAt(1000, 330, "held") + PointerAt(1000, 330, "up") +
              Step({{"dump", "shorter.json"}}) + PointerAt(406, 330, "down") + PointerAt(406, 330, "up") +
              PointerAt(506, 330) + Step({{"key", "u"}}) + Step({{"key", "u"}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Dump("moved.json")["overlay"]["x"], 306);
    EXPECT_EQ(Dump("moved.json")["overlay"]["y"], 286);
    EXPECT_EQ(Dump("shorter.json")["overlay"]["length"], 698);
    EXPECT_EQ(Dump("shorter.json")["overlay"]["x"], 306) << "the zero end stays";
    const Json d = Dump()["overlay"];
    EXPECT_EQ(d["marker"], 100);
    EXPECT_EQ(d["pointerAlong"], 200);
    EXPECT_EQ(d["markerReading"], "100 px");
}

TEST_F(OverlayE2e, AnotherMonitorGivesItsOwnDensityAndFactor) {
    StoreCorrection(1.1f);
    const e2e::RunResult r = Strip(Step({{"dump", "first.json"}}) +
                                   Step({{"display", {{"dpi", {192, 192}}, {"name", "DP-2"}}}}) + Step({{"frames", 1}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(Dump("first.json")["overlay"]["pxPerCm"].get<float>(), kPxPerCm96 * 1.1f, 1e-3);
    // A monitor the app has not seen has no factor of its own yet.
    EXPECT_NEAR(Dump()["overlay"]["pxPerCm"].get<float>(), 2 * kPxPerCm96, 1e-3);
    EXPECT_GT(Dump()["overlay"]["thickness"].get<int>(), Dump("first.json")["overlay"]["thickness"].get<int>());
}

// The strip's own controls: the unit, the turn and the loupe; a press on them drops no marker.
// Headless there are no other programs' pixels: the loupe says so and keeps to the strip.
TEST_F(OverlayE2e, ControlsCycleTheUnitTurnAndShowTheLoupe) {
    const e2e::RunResult r = Strip(PointerAt(500, 300) + e2e::Press("overlayUnitButton", 1) +
                                   Step({{"dump", "unit.json"}}) + e2e::Press("overlayLoupeButton", 1) +
                                   Step({{"dump", "loupe.json"}}) + e2e::Press("overlayTurnButton", 1));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Dump("unit.json")["overlay"]["unit"], "in");
    EXPECT_FALSE(Dump("unit.json")["overlay"].contains("marker"));
    const Json loupe = Dump("loupe.json")["overlay"]["loupe"];
    EXPECT_EQ(loupe["shown"], true);
    EXPECT_EQ(loupe["captured"], false);
    EXPECT_NE(loupe["message"], "");
    // 19 screen pixels centred on the pointer, drawn four times as large beside it in the strip.
    EXPECT_EQ(loupe["source"], Json::array({491, 291, 19, 19}));
    const Json& drawn = loupe["drawn"];
    EXPECT_EQ(drawn[2], 76);
    EXPECT_GT(drawn[0].get<int>(), 500 + 9) << "clear of the pixels it reads";
    EXPECT_EQ(drawn[1], 266);
    EXPECT_EQ(Dump()["overlay"]["vertical"], true);
    EXPECT_FALSE(Dump()["overlay"].contains("marker"));
}

// Pixels: the pointer's line lies on the pointer's own column, in both directions.
TEST_F(OverlayE2e, ScreenshotShowsThePointerLineOnThePointersPixel) {
    const e2e::RunResult r = Strip(PointerAt(700, 330) + Step({{"screenshot", "h.png"}}) + Step({{"key", "r"}}) +
                                   PointerAt(300, 500) + Step({{"screenshot", "v.png"}}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto red = [](SDL_Surface* s, int x, int y) {
        Uint8 cr = 0, cg = 0, cb = 0;
        SDL_GetRGB(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4),
                   s->format, &cr, &cg, &cb);
        return cr > 180 && cg < 80 && cb < 80;
    };
    for (auto [file, x, y, off] : {std::tuple{"h.png", 700, 330, std::pair{1, 0}}, std::tuple{"v.png", 300, 500, std::pair{0, 1}}}) {
        SDL_Surface* raw = IMG_Load((dir / file).c_str());
        ASSERT_NE(raw, nullptr) << file;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        EXPECT_TRUE(red(s, x, y)) << file;
        EXPECT_FALSE(red(s, x + off.first, y + off.second)) << file << ": one pixel wide";
        EXPECT_FALSE(red(s, x - off.first, y - off.second)) << file << ": one pixel wide";
        SDL_FreeSurface(s);
    }
}

}  // namespace
