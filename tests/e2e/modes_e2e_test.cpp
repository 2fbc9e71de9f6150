// End to end: calibration and the measuring modes driven by scripts through the real
// binary, read back from the dump and from screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Checks calibration, the three measuring modes and the level by running the real binary once per
// case. The helpers build script steps as JSON lines, Run executes them on an emptied data folder,
// and the tests compare the dump it returns with numbers worked out by hand. Cases in one test
// share only the temporary folder, so whatever must happen in sequence, such as saving a factor
// and then leaving, has to sit in a single script. The last test also counts shaded pixels in a
// screenshot, which ties the displayed value to what is drawn.
constexpr int kW = 1080;
constexpr int kH = 2400;
constexpr double kDpc = 401 / 2.54;  // headless density 400x402: 401 dots per inch

using e2e::Quote;
using e2e::ReadText;

// Streams with the default six significant digits, so a whole coordinate such as 300 goes into the
// script as 300 without trailing zeros.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
// Gives one finger without a line end, so that several can be joined in one "touch" array. The
// phase goes in unescaped and must be a plain word.
std::string Touch(int id, double x, double y, const char* phase) {
    return "{\"id\": " + std::to_string(id) + ", \"x\": " + Num(x) + ", \"y\": " + Num(y) + ", \"phase\": \"" + phase +
           "\"}";
}
// Gives a complete step with its line end. Coordinates are screen pixels with y counted up from
// the bottom edge.
std::string DragStep(double x0, double y0, double x1, double y1, int frames, int id = 0) {
    return "{\"drag\": {\"id\": " + std::to_string(id) + ", \"from\": [" + Num(x0) + ", " + Num(y0) + "], \"to\": [" +
           Num(x1) + ", " + Num(y1) + "], \"frames\": " + std::to_string(frames) + "}}\n";
}
std::string SetMode(int mode) {
    return "{\"call\": \"MainController.SetMode\", \"args\": [" + std::to_string(mode) + "]}\n";
}
std::string Call(const std::string& op) { return "{\"call\": \"" + op + "\"}\n"; }
// The value as the app shows it (plain "0.00"; the runs use the POSIX locale).
std::string Shown(double pixels) {
    char text[32];
    // Assumes centimetres and a correction factor of 1, as after a start on fresh data: 720 pixels
    // / 157.874 gives "4.56".
    std::snprintf(text, sizeof text, "%.2f", std::fabs(pixels / kDpc));
    return text;
}

// Each test runs the binary in a fresh directory: 1080x2400 at 400x402 dpi, English, "C" numbers.
class ModesE2e : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run in parallel out of each other's files;
        // the removal below clears leftovers of an earlier process with the same id.
        dir_ = fs::path(::testing::TempDir()) / ("modes_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `script` with fresh data and returns the dump.
    Json Run(const std::string& script) {
        // The temporary stream is destroyed at the end of the statement, so the script is flushed
        // and closed before the binary reads it.
        std::ofstream(dir_ / "script.jsonl") << script;
        std::ofstream(dir_ / "settings.json") << R"({"TEST_skipStartScreens": true})";  // past the start screens
        // A test may call Run several times in one folder. Without this, a factor saved by one
        // case would still be stored in the next.
        fs::remove_all(dir_ / "data");
        // Otherwise a run that dies before its dump would be judged by the previous run's dump.
        fs::remove(dir_ / "out.json");
        const std::string cmd = "cd " + Quote(dir_.string()) + " && TZ=UTC LC_ALL=C " + Quote(RULER_BINARY) +
                                " --headless --screen 1080x2400 --dpi 400x402 --lang 10 --data-dir data"
                                " --settings settings.json --script script.jsonl --dump out.json >stdout.txt 2>stderr.txt";
        // The result is a wait status, so the exit code counts only after a normal exit; death by
        // a signal fails the check as well.
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadText(dir_ / "stderr.txt") << "\n" << script;
        // The failure is already recorded when the exit code was bad. An empty object lets the
        // caller go on, with its lookups yielding null.
        if (!fs::exists(dir_ / "out.json")) return Json::object();
        return Json::parse(ReadText(dir_ / "out.json"));
    }
    // A missing node reads as null (reading a field of it throws, which fails the test only).
    static const Json& Node(const Json& d, const std::string& pathSuffix) {
        // Static, because the function returns a reference that must outlive the call. For a node
        // that is found, the reference points into the dump and holds only as long as the dump
        // does.
        static const Json none;
        // The dump is const here, and indexing a const object by a missing key is undefined, so
        // the key is tested first.
        if (!d.contains("nodes")) return none;
        for (const Json& n : d["nodes"]) {
            const std::string path = n["path"];
            // The length test comes first because the unsigned subtraction would wrap for a path
            // shorter than the suffix. The first match in dump order wins, so callers give enough
            // parent names to be unambiguous.
            if (path.size() >= pathSuffix.size() &&
                path.compare(path.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0)
                return n;
        }
        ADD_FAILURE() << "no node " << pathSuffix;
        return none;
    }
    // Takes the dump as non-const because indexing then adds a missing key as null instead of
    // being undefined. A factor that is absent or not a number gives -1, which matches no expected
    // value.
    static double Correction(Json& d) {
        return d["statics"]["RulerCanvas"]["correction"].is_number()
                   ? d["statics"]["RulerCanvas"]["correction"].get<double>()
                   : -1;
    }

    // Width in pixels of the shaded run that starts at x = `from` on screenshot row `yFromTop`.
    int ShadedRun(const std::string& png, int yFromTop, int from = 0) {
        SDL_Surface* loaded = IMG_Load((dir_ / png).string().c_str());
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The caller gets
        // -1 when the picture can't be loaded.
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        if (!loaded) return -1;
        // RGBA32 puts red, green, blue and alpha in that byte order on every machine, which the
        // indexing below relies on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Rows are stepped by pitch, which may be larger than four bytes times the width.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + yFromTop * rgba->pitch;
        auto accent = [&](int x) {
            const Uint8* p = row + x * 4;  // the accent, #1677D6
            return std::abs(p[0] - 0x16) <= 2 && std::abs(p[1] - 0x77) <= 2 && std::abs(p[2] - 0xD6) <= 2;
        };
        // Returns 0 when the first pixel is not the accent. The bound is tested before the colour,
        // so a run that reaches the right edge stops without reading past the row.
        int x = from;
        while (x < rgba->w && accent(x)) ++x;
        SDL_FreeSurface(rgba);
        return x - from;
    }

    fs::path dir_;
};

// Where the finger lands decides whether the drag counts. At x = 1070 a start at y = 2390, close
// to the top, is refused while y = 2300 is accepted; x = 50 on the left is refused, and y = 60
// near the bottom is accepted.
TEST_F(ModesE2e, CalibrationDragsStartOnlyInTheWorkingArea) {
    struct Case {
        double x, y;
        bool starts;
    } cases[] = {{50, 1200, false}, {kW - 10, kH - 10, false}, {kW - 10, kH - 100, true}, {300, 60, true}};
    for (const Case& c : cases) {
        Json d = Run("{\"frames\": 2}\n" + SetMode(0) + DragStep(c.x, c.y, c.x - 200, c.y, 5));
        // A pixel is worth 0.0001, so 200 pixels to the left take the factor from 1 to 0.98. A
        // refused drag leaves it at 1.
        EXPECT_NEAR(Correction(d), c.starts ? 0.98 : 1.0, 1e-6) << c.x << "," << c.y;
        EXPECT_EQ(d["components"]["Mode0Controller"]["meterCorrection"], c.starts ? "0.9800" : "1.0000");
    }
}

TEST_F(ModesE2e, FiveHundredPixelsOfDragRaiseTheFactorByFiveHundredths) {
    // The same distance in 1, 12 or 90 frames must give the same factor, so neither speed nor the
    // number of moves may matter.
    for (int frames : {1, 12, 90}) {
        Json d = Run(SetMode(0) + DragStep(300, 1200, 800, 1200, frames));
        EXPECT_NEAR(Correction(d), 1.05, 1e-5) << frames << " frames";
        EXPECT_EQ(d["components"]["Mode0Controller"]["meterCorrection"], "1.0500") << frames;
        // The labels follow the factor while it is still unsaved: Number2 sits at 2 * 157.874 *
        // 1.05, about 331.5 pixels.
        EXPECT_NEAR(Node(d, "numbersTopDarkParent/Number2")["anchoredPosition"][0].get<double>(), 2 * kDpc * 1.05,
                    1e-2);
    }
}

TEST_F(ModesE2e, CalibrationSaveResetAndLeave) {
    // Reset: 1.0000 shown and stored, the saved toast then the reset toast.
    Json d = Run(SetMode(0) + DragStep(300, 1200, 700, 1200, 4) + Call("Mode0Controller.ResetCorrection") +
                 "{\"frames\": 1}\n");
    EXPECT_EQ(Correction(d), 1);
    EXPECT_EQ(d["components"]["Mode0Controller"]["meterCorrection"], "1.0000");
    EXPECT_EQ(d["prefs"]["correction"]["value"], 1);
    // ASSERT, because the next lines index both toasts.
    ASSERT_EQ(d["toasts"].size(), 2u);
    EXPECT_EQ(d["toasts"][0]["text"], "Calibration saved");
    EXPECT_EQ(d["toasts"][1]["text"], "Calibration reset");

    // Save 1.02, then a new drag left through the close control: 1.02 comes back.
    d = Run(SetMode(0) + DragStep(300, 1200, 500, 1200, 4) + Call("Mode0Controller.SaveCorrection") +
            DragStep(300, 1200, 900, 1200, 4) + "{\"press\": \"mode0TrAdapt/buttonClose\"}\n");
    // The second drag had raised the live factor by 600 pixels, to 1.08, before the close control
    // dropped it.
    EXPECT_NEAR(Correction(d), 1.02, 1e-6);
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
    EXPECT_NEAR(d["prefs"]["correction"]["value"].get<double>(), 1.02, 1e-6);
    EXPECT_NEAR(Node(d, "numbersBottomDarkParent/Number2")["anchoredPosition"][0].get<double>(), 2 * kDpc * 1.02, 1e-2);

    // Nothing stored: leaving puts 1 back.
    d = Run(SetMode(0) + DragStep(300, 1200, 900, 1200, 4) + Call("Mode0Controller.Exit") +
            Call("MainController.CloseMode"));
    // The drag had reached 1.06. With no stored factor to return to, leaving falls back to 1.
    EXPECT_EQ(Correction(d), 1);
}

// The edge moves by the finger's travel, not to the finger: from 720, a drag from 500 to 5000
// would add 4500 and is held at 1080. With two fingers down, the first one's 40 pixels give 760,
// and the second stays ignored even in the step where the first lifts.
TEST_F(ModesE2e, SegmentOpensFreezesClampsAndHoldsOneFinger) {
    struct Case {
        const char* what;
        std::string script;
        double panelXTo;  // -1: frozen somewhere early in the opening
        // True only for the script that stops one frame into the opening. That frame covers 8/60
        // of the 360 pixels from 1080 to 720, which is 48, so the edge stands at 1032.
        bool opening = false;
    } cases[] = {
        {"first frame of the opening", SetMode(2) + "{\"frames\": 1}\n", 1080 - 360 * 8.0 / 60, true},
        {"opening settled", SetMode(2) + "{\"wait\": 1}\n", 720},
        {"touch freezes the opening",
         SetMode(2) + "{\"frames\": 3}\n{\"touch\": [" + Touch(0, 500, 900, "began") + "]}\n{\"wait\": 1}\n", -1},
        {"held at W", SetMode(2) + "{\"wait\": 1}\n" + DragStep(500, 900, 5000, 900, 3), 1080},
        {"held at 0", SetMode(2) + "{\"wait\": 1}\n" + DragStep(900, 900, -5000, 900, 3), 0},
        {"second finger ignored",
         SetMode(2) + "{\"wait\": 1}\n{\"touch\": [" + Touch(1, 500, 900, "began") + "]}\n{\"touch\": [" +
             Touch(1, 500, 900, "stationary") + ", " + Touch(2, 100, 900, "began") + "]}\n{\"touch\": [" +
             Touch(1, 540, 900, "moved") + ", " + Touch(2, 400, 900, "moved") + "]}\n{\"touch\": [" +
             Touch(1, 540, 900, "ended") + ", " + Touch(2, 600, 900, "moved") + "]}\n",
         760},
    };
    for (const Case& c : cases) {
        Json d = Run(c.script);
        const Json& seg = d["components"]["Mode2Controller"];
        const double to = seg["panelXTo"].get<double>();
        if (c.panelXTo >= 0) {
            EXPECT_NEAR(to, c.panelXTo, 1e-3) << c.what;
        } else {
            // An opening that had gone on through the one second wait would have settled at 720.
            EXPECT_GT(to, 800) << c.what << ": frozen early in the opening";
        }
        EXPECT_EQ(seg["isStartAnim"].get<bool>(), c.opening) << c.what;
        EXPECT_EQ(seg["currentValueString"], Shown(to)) << c.what;
        EXPECT_EQ(Node(d, "mode2Tr/meterTextTr/meterText")["text"], Shown(to)) << c.what;
        EXPECT_EQ(Node(d, "meterTextMaskTr/meterTextMask")["text"], Shown(to)) << c.what;
        // Compared exactly: the mask's width is the edge position itself, so the shading ends
        // where the value is measured.
        EXPECT_EQ(Node(d, "mode2Tr/panelMask")["sizeDelta"][0].get<double>(), to) << c.what;
    }
}

// Switching the unit does not redo the number by itself. It stays at "4.56", the centimetres of
// 720 pixels, until a drag moves the edge.
TEST_F(ModesE2e, SegmentUnitSwitchWhileOpenWaitsForTheEdge) {
    const std::string open = SetMode(2) + "{\"wait\": 1}\n" + Call("ButtonInchCmScript.OnButtonInchClick");
    Json d = Run(open + "{\"frames\": 2}\n");
    EXPECT_EQ(d["components"]["Mode2Controller"]["currentValueString"], "4.56");
    d = Run(open + DragStep(500, 900, 510, 900, 1));
    // In centimetres the same 730 pixels would read 4.62, so this value shows that the new unit
    // was used.
    EXPECT_EQ(d["components"]["Mode2Controller"]["currentValueString"], "1.82") << "730 pixels at 401 per inch";
    EXPECT_EQ(Node(d, "mode2Tr/meterTextTr/meterCmInch")["text"], "cm");
}

TEST_F(ModesE2e, TwoEdgeTakesTheEdgeBySideOfTheMidpointAndCrosses) {
    // Settled: 108 .. 720, midpoint 414.
    struct Case {
        double x, to;
        // Expected edges in left to right order. Dragging the left edge from 108 by 800 pixels
        // takes it to 908, past the right one at 720, and the span becomes 720 to 908.
        double from_, to_;
    } cases[] = {{300, 350, 158, 720}, {414, 464, 108, 770}, {900, 1000, 108, 820}, {150, 950, 720, 908}};
    for (const Case& c : cases) {
        // A start at 300 takes the left edge; 414, exactly on the midpoint, takes the right one
        // and moves it to 770.
        Json d = Run(SetMode(3) + "{\"wait\": 1}\n" + DragStep(c.x, 1500, c.to, 1500, 2));
        const Json& two = d["components"]["Mode3Controller"];
        EXPECT_NEAR(two["panelXFrom"].get<double>(), c.from_, 1e-3) << c.x;
        EXPECT_NEAR(two["panelXTo"].get<double>(), c.to_, 1e-3) << c.x;
        EXPECT_EQ(two["currentValueString"], Shown(c.to_ - c.from_)) << c.x;
        // The content is shifted back by the left edge, which keeps it in place on the screen
        // while its mask moves.
        EXPECT_NEAR(Node(d, "mode3PanelMaskContain")["anchoredPosition"][0].get<double>(), -c.from_, 1e-3);
    }
}

TEST_F(ModesE2e, TwoAxisCornersLabelsAndValueOrder) {
    // Settled, top-down: (108, 240) .. (720, 1920), centre (414, 1080). Screen y = 2400 - top-down y.
    struct Case {
        const char* what;
        double x, y, dx, dy;  // screen pixels
        // Top-down corners, each as x then y. The axes choose their edge separately: the
        // upper-right start moves the right edge to 730 and the top edge to 250, and a start on
        // the exact centre takes the right and bottom edges.
        std::vector<double> from, to;
    } cases[] = {
        {"upper-left", 200, kH - 500, 10, -10, {118, 250}, {720, 1920}},
        {"lower-right", 600, kH - 1500, 10, -10, {108, 240}, {730, 1930}},
        {"upper-right", 600, kH - 500, 10, -10, {108, 250}, {730, 1920}},
        {"centre", 414, kH - 1080, 10, -10, {108, 240}, {730, 1930}},
        {"far off bottom-right", 600, kH - 1500, 9000, -9000, {108, 240}, {1080, 2400}},
    };
    for (const Case& c : cases) {
        Json d = Run(SetMode(4) + "{\"wait\": 1}\n" + DragStep(c.x, c.y, c.x + c.dx, c.y + c.dy, 1));
        const Json& rect = d["components"]["Mode4Controller"];
        EXPECT_EQ(rect["panelFrom"], Json(c.from)) << c.what;
        EXPECT_EQ(rect["panelTo"], Json(c.to)) << c.what;
        const double w = c.to[0] - c.from[0], h = c.to[1] - c.from[1];
        EXPECT_EQ(rect["currentValueXString"], Shown(w)) << c.what;
        EXPECT_EQ(rect["currentValueYString"], Shown(h)) << c.what;
        // The label right of the rectangle shows the height, the one below it the width.
        EXPECT_EQ(Node(d, "mode4Tr/meterTextTr/meterText")["text"], Shown(h)) << c.what;
        EXPECT_EQ(Node(d, "mode4Tr/meterTextYTr/meterTexty")["text"], Shown(w)) << c.what;
        const Json& heightAt = Node(d, "mode4Tr/meterTextTr")["anchoredPosition"];
        const Json& widthAt = Node(d, "mode4Tr/meterTextYTr")["anchoredPosition"];
        // The label keeps 250 pixels to the right of the rectangle, 970 for an edge at 720, but is
        // held at 1030 when the edge reaches 1080.
        EXPECT_EQ(heightAt[0].get<double>(), std::fmin(c.to[0] + 250, kW - 50)) << c.what;
        // Measured from the screen's centre with up positive: a bottom edge at 1920 gives -780,
        // and one at 2400 would give -1260 but is held at -1150.
        EXPECT_EQ(widthAt[1].get<double>(), std::fmax(kH / 2 - c.to[1] - 60, 50 - kH / 2)) << c.what;
        // The copies inside the mask must lie exactly over the labels outside it, or the text
        // would break where the shading crosses it.
        EXPECT_EQ(Node(d, "mode4PanelMaskContain/meterTextMaskTr")["rect"], Node(d, "mode4Tr/meterTextTr")["rect"]);
        EXPECT_EQ(Node(d, "mode4PanelMaskContain/meterTextMaskYTr")["rect"], Node(d, "mode4Tr/meterTextYTr")["rect"]);
    }
}

TEST_F(ModesE2e, LevelSettlesAtASteadyTilt) {
    struct Case {
        std::vector<double> accel;
        std::vector<double> xbubble, cbubble;
        bool lines;
        double rotation;
        const char* xText;
    } cases[] = {
        {{0, 0, -1}, {0, 0}, {0, 0}, false, 0, "0.00"},
        {{0.5, 0, -0.87}, {-60, 0}, {-45, 0}, true, 90, "0.50"},
        {{-0.5, 0, -0.87}, {60, 0}, {45, 0}, true, -90, "-0.50"},
    };
    for (const Case& c : cases) {
        // The two seconds give the bubbles time to come to rest, so the positions can be compared
        // to a thousandth.
        Json d = Run(SetMode(5) + "{\"accel\": " + Json(c.accel).dump() + "}\n{\"wait\": 2}\n");
        const Json& level = d["components"]["Mode5Controller"];
        for (int i = 0; i < 2; ++i) {
            // Bubbles move against the tilt: 0.5 along x puts them at -60 and -45, while the text
            // keeps the sign of the reading.
            EXPECT_NEAR(level["xbubble"][i].get<double>(), c.xbubble[i], 1e-3) << c.accel[0];
            EXPECT_NEAR(level["cbubble"][i].get<double>(), c.cbubble[i], 1e-3) << c.accel[0];
        }
        EXPECT_EQ(level["linesActive"], c.lines) << c.accel[0];
        // The rotation is checked only while the lines are shown; the flat case expects none.
        if (c.lines) {
            EXPECT_NEAR(level["linesRotation"].get<double>(), c.rotation, 1e-3) << c.accel[0];
        }
        EXPECT_EQ(Node(d, "level/xText")["text"], c.xText) << c.accel[0];
    }
}

TEST_F(ModesE2e, AMeasuredSpanInAScreenshotMatchesItsValue) {
    // Row 552 from the top crosses no label, button or number (it lies between the left
    // strip's third and fourth numbers, which the two-axis mode shows).
    struct Case {
        const char* what;
        // Expected spans: 0 to 920 for the segment, 58 to 720 for two edges and 108 to 820 for two
        // axes, so 920, 662 and 712 pixels. The last drag is level and leaves the height alone,
        // and row 552 lies inside its 240 to 1920.
        std::string script;
        const char* component;
        const char* valueField;
        int from;  // the span's left edge
    } cases[] = {
        {"segment", SetMode(2) + "{\"wait\": 1}\n" + DragStep(400, 1200, 600, 1200, 10), "Mode2Controller",
         "currentValueString", 0},
        {"two edges", SetMode(3) + "{\"wait\": 1}\n" + DragStep(200, 1200, 150, 1200, 5), "Mode3Controller",
         "currentValueString", 58},
        {"two axes, width", SetMode(4) + "{\"wait\": 1}\n" + DragStep(600, 900, 700, 900, 5), "Mode4Controller",
         "currentValueXString", 108},
    };
    for (const Case& c : cases) {
        Json d = Run(c.script + "{\"screenshot\": \"shot.png\"}\n");
        const int width = ShadedRun("shot.png", 552, c.from);
        // Rules out a row with no shading, whose width of 0 would otherwise be compared as a
        // value.
        EXPECT_GT(width, 100) << c.what;
        EXPECT_EQ(d["components"][c.component][c.valueField], Shown(width)) << c.what << ": " << width << " pixels";
        EXPECT_EQ(ShadedRun("shot.png", 552, c.from + width), 0) << c.what << ": the shading ends at the edge";
    }
}

}  // namespace
