// The loupe at a dragged edge through the real binary: shown while an edge is dragged in each
// mode and on the card page, gone after the release, never off the screen nor under the
// finger, drawn at four times the strip's scale, and off when its preference is.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <optional>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr double kW = 1080, kH = 2400;
const char* kLens = "edgeLoupe/lens";

// Whether the dump holds the loupe's node (the settings page's rows are named after it too).
bool HasLoupe(const Json& dump) {
    for (const Json& n : dump["nodes"]) {
        const std::string path = n["path"];
        if (path.ends_with("/edgeLoupe") || path.find("/edgeLoupe/") != std::string::npos) return true;
    }
    return false;
}

std::string TouchAt(double x, double y, const char* phase) {
    return Step({{"touch", Json::array({{{"id", 0}, {"x", x}, {"y", y}, {"phase", phase}}})}});
}

// A drag held at `to` (began at `from`, moved, then still), the dump `mid.json` taken while
// it is held, then the release.
std::string HeldDrag(double fx, double fy, double tx, double ty) {
    return TouchAt(fx, fy, "began") + TouchAt(tx, ty, "moved") + TouchAt(tx, ty, "stationary") +
           Step({{"screenshot", "mid.png"}}) + Step({{"dump", "mid.json"}}) + TouchAt(tx, ty, "ended");
}

std::string Mode(int mode) { return Call("MainController.SetMode", {mode}) + Step({{"wait", 2.0}}); }

class EdgeLoupeE2e : public AppRun {
protected:
    RunResult RunPast(const std::string& script) { return Run(Step({{"frames", 2}}) + script, PastStartScreens(), true); }

    // The lens's circle (centre and radius, screen pixels), checked to lie on the screen.
    static void ExpectOnScreenAndClearOf(const Json& lens, double fingerX, double fingerY) {
        const double x = lens["rect"][0], y = lens["rect"][1], w = lens["rect"][2], h = lens["rect"][3];
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, kW);
        EXPECT_LE(y + h, kH);
        EXPECT_GE(std::hypot(x + w / 2 - fingerX, y + h / 2 - fingerY), w / 2) << "the finger covers the loupe";
    }
};

TEST_F(EdgeLoupeE2e, ADragInEachModeShowsItBesideTheFingerAndTheReleaseTakesItAway) {
    struct Case {
        const char* what;
        std::string open;
        double fx, fy, tx, ty;
        bool vertical, horizontal;  // which edges it shows
    } cases[] = {
        {"segment", Mode(2), 500, 1200, 560, 1300, true, false},
        {"two edges", Mode(3), 150, 1200, 190, 1000, true, false},
        {"two axes", Mode(4), 700, 1800, 760, 1700, true, true},
        {"calibration", Mode(0), 400, 1200, 460, 1200, false, false},
        // Upright on the phone, the card's far edge is its bottom one (its y is read below).
        {"card", Mode(0) + Press("buttonCardCalibration", 30), 540, 10, 540, -25, false, true},
    };
    ASSERT_EQ(RunPast(cases[4].open + Step({{"dump", "card.json"}})).status, 0);
    const double cardEdge = Node(Dump("card.json"), "CanvasUI/CardCalibrationPage/cardOutline")["rect"][1];
    cases[4].fy += cardEdge;
    cases[4].ty += cardEdge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunPast(c.open + HeldDrag(c.fx, c.fy, c.tx, c.ty) + Step({{"frames", 1}})).status, 0);
        const Json mid = Dump("mid.json");
        const Json lens = Node(mid, kLens);
        ASSERT_FALSE(lens.is_null()) << "no loupe while the edge is held";
        EXPECT_TRUE(lens["visible"].get<bool>());
        ExpectOnScreenAndClearOf(lens, c.tx, c.ty);
        const Json state = mid["components"]["EdgeLoupe"];
        EXPECT_EQ(state["zoom"], 4);
        EXPECT_EQ(state.contains("edgeX"), c.vertical);
        EXPECT_EQ(state.contains("edgeY"), c.horizontal);

        const Json after = Dump();
        EXPECT_FALSE(HasLoupe(after));
        EXPECT_FALSE(after["components"].contains("EdgeLoupe"));
    }
}

TEST_F(EdgeLoupeE2e, ATapOrARestingFingerShowsNoLoupe) {
    // Pressing a mode's control begins a touch as a drag would; only a moving finger drags.
    ASSERT_EQ(RunPast(Mode(2) + TouchAt(500, 1300, "began") + TouchAt(501, 1300, "stationary") +
                      Step({{"dump", "resting.json"}}) + TouchAt(501, 1300, "ended") + Press("buttonClose") +
                      Step({{"dump", "pressed.json"}}))
                  .status,
              0);
    for (const char* name : {"resting.json", "pressed.json"}) {
        SCOPED_TRACE(name);
        const Json d = Dump(name);
        EXPECT_FALSE(HasLoupe(d));
    }
    EXPECT_EQ(Dump("resting.json")["components"]["Mode2Controller"]["dragFingerId"], 0) << "the touch does hold the drag";
}

TEST_F(EdgeLoupeE2e, AtTheScreensCornersItStaysOnTheScreenAndOffTheFinger) {
    const double corners[][2] = {{4, 4}, {kW - 4, 4}, {4, kH - 4}, {kW - 4, kH - 4}, {kW / 2, kH - 4}, {4, kH / 2}};
    for (const auto& at : corners) {
        SCOPED_TRACE(std::to_string(at[0]) + "," + std::to_string(at[1]));
        // The two-axis corner follows the finger; the lens must avoid it wherever it goes.
        ASSERT_EQ(RunPast(Mode(4) + HeldDrag(700, 1800, at[0], at[1])).status, 0);
        const Json lens = Node(Dump("mid.json"), kLens);
        ASSERT_FALSE(lens.is_null());
        ExpectOnScreenAndClearOf(lens, at[0], at[1]);
    }
}

TEST_F(EdgeLoupeE2e, WhileItServesTheLensKeepsStillAndOnlyTheEdgeMovesOverIt) {
    ASSERT_EQ(RunPast(Mode(2) + TouchAt(500, 1300, "began") + TouchAt(510, 1300, "moved") +
                      Step({{"dump", "a.json"}}) + TouchAt(516, 1300, "moved") + Step({{"dump", "b.json"}}) +
                      TouchAt(560, 1300, "moved") + Step({{"dump", "c.json"}}) + TouchAt(560, 1300, "ended"))
                  .status,
              0);
    const Json a = Dump("a.json"), b = Dump("b.json"), c = Dump("c.json");
    const Json& la = a["components"]["EdgeLoupe"];
    const Json& lb = b["components"]["EdgeLoupe"];
    const Json& lc = c["components"]["EdgeLoupe"];
    EXPECT_EQ(lb["edgeX"].get<double>() - la["edgeX"].get<double>(), 6);
    EXPECT_EQ(Node(a, kLens)["rect"], Node(b, kLens)["rect"]);
    EXPECT_EQ(la["source"], lb["source"]) << "a small move keeps the magnified spot";
    // Far enough for the edge to near the rim: the source follows it.
    EXPECT_EQ(lc["source"][0], lc["edgeX"]);
    EXPECT_TRUE(Node(c, "edgeLoupe/lens/edgeX")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(Node(c, "edgeLoupe/lens/edgeY")["activeInHierarchy"].get<bool>()) << "the segment has no horizontal edge";
}

// Centres of the runs of tick colour along one screenshot row between two columns.
std::vector<double> TickCentres(SDL_Surface* s, int row, int from, int to, bool (*isTick)(const Uint8*)) {
    std::vector<double> centres;
    const auto* line = static_cast<const Uint8*>(s->pixels) + row * s->pitch;
    std::optional<int> start;
    for (int x = from; x <= to; ++x) {
        const bool tick = x < to && isTick(line + x * 4);
        if (tick && !start) start = x;
        if (!tick && start) {
            centres.push_back((*start + x - 1) / 2.0);
            start.reset();
        }
    }
    return centres;
}

bool IsInk(const Uint8* p) { return p[0] < 80 && p[1] < 80 && p[2] < 80; }
// Ticks over the shaded span are white.
bool IsInkOrWhite(const Uint8* p) { return IsInk(p) || (p[0] > 252 && p[1] > 252 && p[2] > 252); }

double MeanGap(const std::vector<double>& c) { return (c.back() - c.front()) / static_cast<double>(c.size() - 1); }

TEST_F(EdgeLoupeE2e, ItsTicksAreFourTimesTheStripsApart) {
    // The segment's edge ends up at x 740; the finger near the top strip, so the lens shows it.
    ASSERT_EQ(RunPast(Mode(2) + HeldDrag(500, 1300, 520, 2100)).status, 0);
    const Json mid = Dump("mid.json");
    const Json lens = Node(mid, kLens);
    ASSERT_FALSE(lens.is_null());
    const double srcX = mid["components"]["EdgeLoupe"]["source"][0], srcY = mid["components"]["EdgeLoupe"]["source"][1];
    const double lx = lens["rect"][0], ly = lens["rect"][1], side = lens["rect"][2];

    SDL_Surface* loaded = IMG_Load((dir / "mid.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // 15 px into the top strip every tick is drawn: ink on the face, white over the span.
    const int stripRow = 15;
    const std::vector<double> strip =
        TickCentres(shot, stripRow, static_cast<int>(srcX) - 200, static_cast<int>(srcX) + 200, IsInkOrWhite);
    // The same screen row in the lens, inside the rim; the runs at the ends may be cut by it.
    const double centreX = lx + side / 2, centreY = ly + side / 2;
    const double lensY = centreY + ((kH - stripRow) - srcY) * 4;
    const double halfChord = std::sqrt(std::max(0.0, side * side / 4 - (lensY - centreY) * (lensY - centreY))) - 8;
    // The dragged edge's line crosses the lens where the edge lies, magnified about the source.
    const double edgeX = mid["components"]["EdgeLoupe"]["edgeX"];
    const auto* centreRow = static_cast<const Uint8*>(shot->pixels) + static_cast<int>(kH - centreY) * shot->pitch;
    const Uint8* onLine = centreRow + static_cast<int>(std::lround(centreX + (edgeX - srcX) * 4)) * 4;
    EXPECT_TRUE(onLine[0] > 180 && onLine[1] < 80 && onLine[2] < 80) << "no edge line in the lens";
    std::vector<double> inLens = TickCentres(shot, static_cast<int>(kH - lensY), static_cast<int>(centreX - halfChord),
                                             static_cast<int>(centreX + halfChord), IsInk);
    SDL_FreeSurface(shot);
    if (inLens.size() >= 2) inLens = std::vector<double>(inLens.begin() + 1, inLens.end() - 1);
    ASSERT_GE(strip.size(), 10u);
    ASSERT_GE(inLens.size(), 2u) << "no ticks in the lens";
    EXPECT_NEAR(MeanGap(inLens) / MeanGap(strip), 4.0, 0.1);
    // And each tick in the lens stands where its strip tick stands, magnified about the source.
    const double first = srcX + (inLens.front() - centreX) / 4;
    double nearest = 1e9;
    for (double c : strip) nearest = std::min(nearest, std::fabs(c - first));
    EXPECT_LT(nearest, 1.0);
}

TEST_F(EdgeLoupeE2e, TheSettingTurnsItOffAndOnAgain) {
    ASSERT_EQ(RunPast(Call("EdgeLoupe.SetEnabled", {false}) + Mode(2) + HeldDrag(500, 1200, 560, 1300)).status, 0);
    const Json off = Dump("mid.json");
    EXPECT_EQ(off["prefs"]["edgeLoupe"]["value"], 0);
    EXPECT_FALSE(HasLoupe(off));
    EXPECT_EQ(off["components"]["Mode2Controller"]["dragFingerId"], 0) << "the drag itself goes on";

    ASSERT_EQ(RunPast(Call("EdgeLoupe.SetEnabled", {true}) + Mode(2) + HeldDrag(500, 1200, 560, 1300)).status, 0);
    EXPECT_FALSE(Node(Dump("mid.json"), kLens).is_null());
}

}  // namespace
}  // namespace e2e
