// The plain ruler end to end: the scale the dump reports, where the strips' labels sit, and
// that the ticks drawn in a screenshot sit where the scale says.
#include <SDL_image.h>

#include <cmath>
#include <fstream>

#include "e2e/e2e_support.h"

namespace {

using e2e::Json;

// The plain ruler as a later session sees it: past the splash and the introduction.
class RulerE2e : public e2e::AppRun {
protected:
    e2e::RunResult Run(const std::string& script) {
        std::ofstream(dir / "settings.json") << R"({"TEST_skipStartScreens": true})";
        return e2e::AppRun::Run(script, {"--settings", "settings.json"});
    }
};

TEST_F(RulerE2e, DumpShowsTheScaleAndTheLabels) {
    ASSERT_EQ(Run("{\"frames\": 2}\n").status, 0);
    const Json d = Dump();
    const Json& rc = d["statics"]["RulerCanvas"];
    EXPECT_EQ(rc["dpi"], 401);
    EXPECT_NEAR(rc["dpc"].get<double>(), 157.874, 1e-3);
    EXPECT_NEAR(rc["interval"].get<double>(), 157.874, 1e-3);
    EXPECT_EQ(rc["correction"], 1);
    EXPECT_EQ(rc["isInch"], false);
    EXPECT_EQ(rc["horNumbersCount"], 7);
    EXPECT_EQ(rc["vertNumbersCount"], 16);
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
    EXPECT_EQ(d["statics"]["MainController"]["savewindowIsOpen"], false);
    const Json n1 = Node(d, "RulerView/numbersTopDarkParent/Number1");
    ASSERT_FALSE(n1.is_null());
    EXPECT_NEAR(n1["anchoredPosition"][0].get<double>(), 157.874, 1e-3);
    EXPECT_NEAR(n1["anchoredPosition"][1].get<double>(), -15 - 157.874 / 1.5, 1e-3);
    EXPECT_EQ(n1["fontSize"], 105);
    EXPECT_EQ(n1["text"], "1");
    EXPECT_EQ(n1["visible"], true);
    // The white copy waits, hidden, in the plain ruler's mask.
    const Json w1 = Node(d, "RulerView/mode1Panel/mode1PanelMask/numbersTopWhiteParent/Number1");
    ASSERT_FALSE(w1.is_null());
    EXPECT_EQ(w1["rect"], n1["rect"]);
    EXPECT_EQ(Node(d, "RulerView/numbersLeftDarkParent")["active"], false);
}

TEST_F(RulerE2e, UnitChoiceSurvivesARestart) {
    ASSERT_EQ(Run("{\"press\": \"buttonInch\"}\n").status, 0);
    EXPECT_EQ(Dump()["statics"]["RulerCanvas"]["isInch"], true);
    EXPECT_EQ(Dump()["prefs"]["isInch"]["value"], 1);
    ASSERT_EQ(Run("{\"frames\": 1}\n").status, 0);
    const Json d = Dump();
    EXPECT_EQ(d["statics"]["RulerCanvas"]["isInch"], true);
    EXPECT_EQ(d["statics"]["RulerCanvas"]["interval"], 401);
    EXPECT_EQ(d["statics"]["RulerCanvas"]["horNumbersCount"], 3);
}

// Darkness-weighted centre of the ink in one pixel row between two columns.
double InkCentre(SDL_Surface* s, int row, int x0, int x1) {
    double sum = 0, weight = 0;
    for (int x = std::max(0, x0); x <= std::min(s->w - 1, x1); ++x) {
        Uint8 r, g, b;
        const Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch + x * 4);
        SDL_GetRGB(px, s->format, &r, &g, &b);
        const double ink = std::max(0.0, 230.0 - (r + g + b) / 3.0);
        sum += ink * (x + 0.5);  // a pixel covers [x, x + 1): its centre is x + 0.5
        weight += ink;
    }
    return weight > 0 ? sum / weight : -1;
}

TEST_F(RulerE2e, DrawnTicksSitWhereTheScaleSays) {
    ASSERT_EQ(Run("{\"frames\": 2}\n{\"screenshot\": \"plain.png\"}\n").status, 0);
    SDL_Surface* loaded = IMG_Load((dir / "plain.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, 1080);
    const double interval = 401.0 / 2.54;
    // A row crossed only by the centimetre ticks (longer than the half-centimetre ones),
    // above the numbers, then the same below for the bottom strip.
    for (int row : {62, 2400 - 1 - 62}) {
        for (int k = 1; k <= 6; ++k) {
            const double want = k * interval;
            const double got = InkCentre(s, row, static_cast<int>(want) - 12, static_cast<int>(want) + 12);
            EXPECT_NEAR(got, want, 0.5) << "row " << row << " centimetre " << k;
        }
    }
    // Near the edge every millimetre has its tick.
    for (int mm = 1; mm < 60; ++mm) {
        const double want = mm * interval / 10;
        EXPECT_NEAR(InkCentre(s, 8, static_cast<int>(want) - 5, static_cast<int>(want) + 5), want, 0.5) << mm;
    }
    SDL_FreeSurface(s);
}

}  // namespace
