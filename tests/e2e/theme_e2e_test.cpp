// The three looks through the real binary: every page of the tour is drawn in the look asked
// for with the ticks in the same columns, the layout does not move, the stored choice and a
// script's change of look apply, and --theme refuses what it does not know.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/store_support.h"

namespace {

using e2e::Call;
namespace fs = std::filesystem;
using e2e::Json;
using e2e::Step;

using Rgb = std::array<int, 3>;

// A PNG's pixels as RGB, row 0 at the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Rgb At(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x]; }
};

Picture Load(const fs::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    EXPECT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    if (!loaded) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    p.w = rgba->w;
    p.h = rgba->h;
    for (int y = 0; y < p.h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < p.w; ++x) p.px.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2]});
    }
    SDL_FreeSurface(rgba);
    return p;
}

const char* const kTourPages[] = {
    "01-plain-ruler",  "02-calibration",  "03-segment",        "04-two-edge",      "05-two-axis",
    "06-level",        "07-save-window",  "08-saved-results",  "09-delete-result", "10-settings",
    "11-rating-question", "12-rating-stars", "13-rating-feedback", "14-intro-1",   "15-intro-2",
    "16-intro-3",      "17-splash",       "18-card-calibration",
};

// The light look's page face, card and card outline: none of them may be left in another look.
const std::set<Rgb> kLightSurfaces = {{247, 245, 239}, {254, 253, 251}, {217, 214, 204}};

class ThemeE2e : public e2e::AppRun {
protected:
    // The tour as the README shoots it, in one look; its folder.
    fs::path Tour(const std::string& look) {
        const fs::path out = dir / ("tour-" + look);
        std::string cmd = "cd " + e2e::Quote(dir.string()) + " && TZ=UTC LANG=C LC_ALL= " + e2e::Quote(binary) +
                          " --headless --screen 540x1200 --dpi 200 --theme " + look + " --tour " +
                          e2e::Quote(out.string()) + " >/dev/null 2>tour-stderr.txt";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << e2e::ReadText(dir / "tour-stderr.txt");
        return out;
    }

    // Where a strip's ticks are drawn, as each tick's centre along the strip's edge row: every
    // pixel weighs as much as it is covered, that is how far it lies from what is behind it
    // (the row just past the longest tick: the face, or the accent over a shaded span) against
    // the farthest pixel on that background. The same ticks in another look give the same
    // centres, whatever their colours.
    static std::vector<double> TickCentres(const Picture& p, bool top) {
        const int edge = top ? 1 : p.h - 2, past = top ? 40 : p.h - 41;
        auto distance = [](Rgb a, Rgb b) {
            return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
        };
        std::map<Rgb, int> farthest;
        for (int x = 0; x < p.w; ++x) {
            int& f = farthest[p.At(x, past)];
            f = std::max(f, distance(p.At(x, edge), p.At(x, past)));
        }
        std::vector<double> centres;
        double weight = 0, moment = 0;
        for (int x = 0; x <= p.w; ++x) {
            const int f = x < p.w ? farthest[p.At(x, past)] : 0;
            const double cover = f > 0 ? static_cast<double>(distance(p.At(x, edge), p.At(x, past))) / f : 0;
            if (cover > 0.1) {
                weight += cover;
                moment += cover * x;
            } else if (weight > 0) {
                centres.push_back(moment / weight);
                weight = moment = 0;
            }
        }
        return centres;
    }

    static void ExpectSameTicks(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.15) << what << ", tick " << i;
    }

    static int LightSurfacePixels(const Picture& p) {
        int n = 0;
        for (const Rgb& c : p.px) n += kLightSurfaces.contains(c) ? 1 : 0;
        return n;
    }

    static Json WithoutColours(Json dump) {
        for (Json& n : dump["nodes"]) n.erase("color");
        return dump;
    }
};

TEST_F(ThemeE2e, EveryTourPageIsDrawnInTheLookWithTheTicksInTheirColumns) {
    const fs::path light = Tour("light"), dark = Tour("dark"), contrast = Tour("contrast");
    for (const char* page : kTourPages) {
        const std::string png = std::string(page) + ".png";
        const Picture l = Load(light / png), d = Load(dark / png), c = Load(contrast / png);
        ASSERT_EQ(l.w, 540) << page;
        EXPECT_GT(LightSurfacePixels(l), 10000) << page << ": the light look shows its face or cards";
        EXPECT_EQ(LightSurfacePixels(d), 0) << page << ": something was left light in the dark look";
        EXPECT_EQ(LightSurfacePixels(c), 0) << page << ": something was left light in high contrast";
        EXPECT_NE(l.px, d.px) << page;
        EXPECT_NE(d.px, c.px) << page;
    }
    // The strips: the plain ruler's, a span shaded over them, two edges and the level's one.
    for (auto [page, top] : {std::pair{"01-plain-ruler", true}, std::pair{"01-plain-ruler", false},
                             std::pair{"03-segment", true}, std::pair{"04-two-edge", false},
                             std::pair{"06-level", false}}) {
        const std::string png = std::string(page) + ".png", what = png + (top ? " top" : " bottom");
        const std::vector<double> ticks = TickCentres(Load(light / png), top);
        EXPECT_GT(ticks.size(), 60u) << what;
        ExpectSameTicks(TickCentres(Load(dark / png), top), ticks, what + ", dark");
        ExpectSameTicks(TickCentres(Load(contrast / png), top), ticks, what + ", contrast");
    }
}

// The same steps in each look give the same dump but for the colours: nothing moves, no text
// changes, and the look is the one asked for.
TEST_F(ThemeE2e, TheLookChangesColoursOnly) {
    const std::string script = Step({{"frames", 2}}) + Call("MainController.SetMode", {3}) + Step({{"frames", 60}}) +
                               e2e::Press("mode3TrAdapt/buttonSave") + Step({{"frames", 30}});
    std::vector<Json> dumps;
    for (const char* look : {"light", "dark", "contrast"}) {
        std::vector<std::string> extra = PastStartScreens();
        extra.insert(extra.end(), {"--theme", look});
        const e2e::RunResult run = Run(script, extra, true);
        ASSERT_EQ(run.status, 0) << look << ": " << run.err;
        dumps.push_back(Dump());
    }
    ASSERT_EQ(dumps[0]["statics"]["MainController"]["savewindowIsOpen"], true);
    EXPECT_EQ(WithoutColours(dumps[1]), WithoutColours(dumps[0])) << "dark";
    EXPECT_EQ(WithoutColours(dumps[2]), WithoutColours(dumps[0])) << "contrast";
    EXPECT_NE(dumps[1]["nodes"], dumps[0]["nodes"]) << "the colours do differ";
}

TEST_F(ThemeE2e, StoredChoiceAppliesAtStartAndTheOptionAndScriptsOverrideIt) {
    const std::string ask = Call("Theme.Current");
    auto looks = [&](const Json& d) {
        std::vector<std::string> out;
        for (const Json& r : d["returned"]) out.push_back(r["value"]);
        return out;
    };
    ASSERT_EQ(Run(ask, {}, true).status, 0);
    EXPECT_EQ(looks(Dump()), std::vector<std::string>{"light"}) << "headless follows no desktop: light";

    e2e::Sql(dir / "data" / "prefs.sqlite3", "INSERT OR REPLACE INTO prefs VALUES ('theme', 2, NULL, NULL, 'dark')");
    ASSERT_EQ(Run(ask).status, 0);
    EXPECT_EQ(looks(Dump()), std::vector<std::string>{"dark"}) << "the stored choice";
    ASSERT_EQ(Run(ask, {"--theme", "contrast"}).status, 0);
    EXPECT_EQ(looks(Dump()), std::vector<std::string>{"contrast"}) << "--theme wins for the run";
    EXPECT_EQ(Dump()["prefs"]["theme"]["value"], "dark") << "and leaves the stored choice alone";

    e2e::Sql(dir / "data" / "prefs.sqlite3", "INSERT OR REPLACE INTO prefs VALUES ('theme', 2, NULL, NULL, 'plaid')");
    ASSERT_EQ(Run(ask).status, 0);
    EXPECT_EQ(looks(Dump()), std::vector<std::string>{"light"}) << "an unknown stored value follows the system";
}

// A change of look while the app runs shows on the next screenshot exactly as a run started in
// that look draws it.
TEST_F(ThemeE2e, ChangingTheLookMidRunRedrawsAsAStartInThatLook) {
    const std::string open = Step({{"frames", 2}}) + Call("MainController.SetMode", {2}) + Step({{"frames", 60}});
    std::vector<std::string> dark = PastStartScreens();
    dark.insert(dark.end(), {"--theme", "dark"});
    ASSERT_EQ(Run(open + Step({{"frames", 1}}) + Step({{"screenshot", "started-dark.png"}}), dark, true).status, 0);
    const e2e::RunResult run = Run(open + Step({{"screenshot", "light.png"}}) + Call("Theme.Set", {"dark"}) +
                                   Step({{"frames", 1}}) + Step({{"screenshot", "switched.png"}}) +
                                   Call("Theme.Set", {"sepia"}),
                                   PastStartScreens(), true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Load(dir / "light.png").px, Load(dir / "switched.png").px);
    EXPECT_EQ(Load(dir / "switched.png").px, Load(dir / "started-dark.png").px);
    const Json d = Dump();
    ASSERT_EQ(d["returned"].size(), 2u);
    EXPECT_EQ(d["returned"][0]["value"], true);
    EXPECT_EQ(d["returned"][1]["value"], false) << "an unknown look is refused";
}

TEST_F(ThemeE2e, TheOptionRefusesAnUnknownLook) {
    for (const char* bad : {"sepia", "Dark", "system", ""}) {
        const e2e::RunResult run = Run(Step({{"frames", 1}}), {"--theme", bad}, true);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--theme expects light, dark or contrast"), std::string::npos) << bad << ": " << run.err;
    }
}

}  // namespace
