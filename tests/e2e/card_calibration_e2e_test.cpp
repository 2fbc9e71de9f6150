// Calibration against a card, the known-length line, the density shown in settings and the
// dump, and one factor per monitor, all through the real binary.
#include <sqlite3.h>

#include <cmath>
#include <tuple>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

// Card sides in millimetres. Divided by 25.4 they are inches, and times the dpi they are pixels:
// at 401 dpi the long side is 85.60 / 25.4 * 401 = 1351.4 px.
constexpr double kLongMm = 85.60;
constexpr double kShortMm = 53.98;
const char* kOutline = "CanvasUI/CardCalibrationPage/cardOutline";

// Each test joins steps into a script string, runs the app with it and compares the JSON dumps
// with geometry worked out here. Saved settings live under dir / "data" and outlive a run, so a
// test either clears that directory between cases or relies on what an earlier run stored.
class CardCalibrationE2e : public AppRun {
protected:
    // A session past the start screens, on this screen and density.
    RunResult RunOn(const std::string& script, const std::string& screen = "1080x2400",
                    const std::string& dpi = "400x402") {
        // The default density differs by axis, 400 against 402, so a check can tell the two apart.
        // The ruler works with one value, 401, which is why 401 stands in the expectations below.
        std::vector<std::string> extra = PastStartScreens();
        extra.insert(extra.end(), {"--screen", screen, "--dpi", dpi});
        return Run(Step({{"frames", 2}}) + script, extra);
    }
    static std::string OpenFromCalibration() {
        // The button is pressed within mode 0, so the mode is set first and given 40 frames before
        // the press.
        return Call("MainController.SetMode", {0}) + Step({{"frames", 40}}) + Press("buttonCardCalibration", 30);
    }
    // Drags in calibration mode change the factor by exactly pixels / 10000; saved.
    static std::string CalibrateBy(int pixels) {
        // The drag starts at x = 300, so -300 ends at x = 0 and gives 0.97, while 500 gives 1.05.
        // SaveCorrection comes before CloseMode, and later runs on the same data directory start
        // from the stored factor.
        return Call("MainController.SetMode", {0}) + Step({{"frames", 40}}) +
               Step({{"drag", {{"from", {300, 1200}}, {"to", {300 + pixels, 1200}}, {"frames", 5}}}}) +
               Call("Mode0Controller.SaveCorrection") + Call("MainController.CloseMode") + Step({{"frames", 30}});
    }
    static double Dpi(const Json& d) { return d["statics"]["RulerCanvas"]["dpi"].get<double>(); }
    static double Factor(const Json& d) { return d["statics"]["RulerCanvas"]["correction"].get<double>(); }
    // The long side in pixels the ruler believes at the dump's density and factor.
    static double BelievedLong(const Json& d) { return kLongMm / 25.4 * Dpi(d) * Factor(d); }
    // A rect is x, y, width, height with y growing upwards, so [1] is the lower edge of the node.
    static Json Rect(const Json& d, const std::string& path) { return Node(d, path)["rect"]; }
};

// Compares the outline with the card size computed from the dumped density and factor, for fresh
// and calibrated rulers and for both ways the card can lie.
TEST_F(CardCalibrationE2e, TheOutlineHasTheCardsSizeAlongTheAxisItFits) {
    struct Case {
        std::string screen, dpi;
        int calibrated;  // pixels dragged in calibration mode first
        // Decided by whether the long side fits across, not by the shape of the screen. On
        // 540x1200 at 200 dpi and 0.97 it is 654 px and must stand; on 432x960 at 96 dpi and 1.04
        // it is 336 px and lies flat, though the screen is portrait.
        bool upright;
    } cases[] = {{"1080x2400", "400x402", 0, true},   {"1080x2400", "400x402", 500, true},
                 {"540x1200", "200", -300, true},     {"1920x1080", "96", 0, false},
                 {"2400x1080", "400x402", 200, false}, {"432x960", "96", 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen + " at " + c.dpi + " dpi, calibrated by " + std::to_string(c.calibrated));
        // CalibrateBy changes the factor from where it stands, so a factor saved by the previous
        // case would be added to this one.
        fs::remove_all(dir / "data");
        const std::string calibrate = c.calibrated ? CalibrateBy(c.calibrated) : "";
        ASSERT_EQ(RunOn(calibrate + OpenFromCalibration(), c.screen, c.dpi).status, 0);
        const Json d = Dump();
        EXPECT_NEAR(Factor(d), 1 + c.calibrated / 10000.0, 1e-5);
        const Json r = Rect(d, kOutline);
        // For the 500 px case the sides are 1351.4 * 1.05 = 1419 px and 852.2 * 1.05 = 894.8 px.
        // Taking max and min below keeps the size checks independent of the way the card lies.
        const double w = r[2], h = r[3];
        EXPECT_EQ(h > w, c.upright);
        EXPECT_NEAR(std::max(w, h), BelievedLong(d), 0.5);
        EXPECT_NEAR(std::min(w, h), kShortMm / 25.4 * Dpi(d) * Factor(d), 0.5);
        // Wholly on the screen, and the handle on the far short edge.
        const Json sr = Node(d, "CanvasUI")["rect"];
        EXPECT_GE(r[0].get<double>(), 0);
        EXPECT_GE(r[1].get<double>(), 0);
        EXPECT_LE(r[0].get<double>() + w, sr[2].get<double>());
        EXPECT_LE(r[1].get<double>() + h, sr[3].get<double>());
        // The handle is centred on the edge it moves: the bottom one (y of the outline) when
        // upright, the right one (x plus width) when lying.
        const Json e = Rect(d, std::string(kOutline) + "/cardEdge");
        if (c.upright) EXPECT_NEAR(e[1].get<double>() + e[3].get<double>() / 2, r[1].get<double>(), 0.01);
        else EXPECT_NEAR(e[0].get<double>() + e[2].get<double>() / 2, r[0].get<double>() + w, 0.01);
    }
}

// Phone browser viewports, portrait and on their side, and a narrow window whose controls are
// scaled down: the card keeps its true size; where it has room between the strips' numbers it
// lies there, else the numbers step aside while the page is open and come back on close. The
// page's controls and the handle lie on the screen, clear of each other and of any number.
TEST_F(CardCalibrationE2e, OnAPhoneTheCardLiesClearOfTheStripsNumbers) {
    // What decides numbersHidden is the room left beside the card. At 480 dpi the long side is
    // 1618 px: a 1920 px tall screen leaves 302 px for both strips, too little, while 2532 px
    // leaves 914. Lying on 2532x1170, the 1020 px short side leaves only 150.
    struct Case {
        const char* screen;
        const char* dpi;
        const char* uiScale;
        bool upright, numbersHidden;
    } cases[] = {{"1080x1920", "480", "3", true, true},     {"1170x2532", "480", "3", true, false},
                 {"1082x2402", "420", "2.625", true, false}, {"1536x2048", "320", "2", false, false},
                 {"2532x1170", "480", "3", false, true},     {"2402x1082", "420", "2.625", false, true},
                 {"540x1200", "200", "", true, false},       {"432x960", "192", "2", true, false}};
    const std::string page = "CanvasUI/CardCalibrationPage/";
    // The order matters: boxes is filled in the same order, so an index into it also finds the
    // name for a failure message.
    const std::vector<std::string> controls = {"cardTop/buttonCloseCard", "cardTop/buttonSaveCard",
                                               "cardBottom/inputField_KnownLength", "cardOutline/cardEdge/grip"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at " + c.dpi);
        fs::remove_all(dir / "data");
        std::vector<std::string> extra = PastStartScreens();
        extra.insert(extra.end(), {"--screen", c.screen, "--dpi", c.dpi});
        // An empty uiScale leaves the option out, so that case runs with the scale the app picks
        // itself.
        if (*c.uiScale) extra.insert(extra.end(), {"--ui-scale", c.uiScale});
        // A shorter card then: more numbers fit the strips, and new ones stay as the rest.
        const RunResult r = Run(Step({{"frames", 2}}) + OpenFromCalibration() + Step({{"dump", "open.json"}}) +
                                    Call("CardCalibrationPage.NudgeEdge", {-300}) + Step({{"frames", 2}}) +
                                    Step({{"dump", "shorter.json"}}) + Press("buttonCloseCard", 30),
                                extra);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = Dump("open.json");
        const Json& state = d["components"]["CardCalibrationPage"];
        EXPECT_EQ(state["isUpright"].get<bool>(), c.upright);
        EXPECT_EQ(state["numbersHidden"].get<bool>(), c.numbersHidden);
        const Json o = Rect(d, kOutline);
        EXPECT_NEAR(std::max(o[2].get<double>(), o[3].get<double>()), BelievedLong(d), 0.5);
        // The known-length line is drawn as long as the page reckons with, its block scaled or not.
        EXPECT_NEAR(Rect(d, page + "cardBottom/knownLengthLine")[2].get<double>(), state["knownLinePixels"].get<double>(), 0.5);
        const Json screen = Node(d, "CanvasUI")["rect"];
        std::vector<Json> boxes;
        for (const std::string& name : controls) {
            const Json b = Rect(d, page + name);
            // A control that is absent from the dump has a null rect, and the test stops here
            // rather than index into it.
            ASSERT_FALSE(b.is_null()) << name;
            EXPECT_GE(b[0].get<double>(), -0.5) << name;
            EXPECT_GE(b[1].get<double>(), -0.5) << name;
            EXPECT_LE(b[0].get<double>() + b[2].get<double>(), screen[2].get<double>() + 0.5) << name;
            EXPECT_LE(b[1].get<double>() + b[3].get<double>(), screen[3].get<double>() + 0.5) << name;
            boxes.push_back(b);
        }
        // True only if the boxes share more than half a pixel on both axes, so touching edges and
        // rounding do not count. A box ending at x = 100 and one starting at 99.6 are clear, since
        // 100 is not above 100.1.
        const auto overlap = [](const Json& a, const Json& b) {
            constexpr double e = 0.5;
            return a[0].get<double>() + a[2].get<double>() > b[0].get<double>() + e &&
                   b[0].get<double>() + b[2].get<double>() > a[0].get<double>() + e &&
                   a[1].get<double>() + a[3].get<double>() > b[1].get<double>() + e &&
                   b[1].get<double>() + b[3].get<double>() > a[1].get<double>() + e;
        };
        // Compares each pair once. The card's outline is not in the list yet, because the grip
        // sits on its edge and would be reported as an overlap.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << controls[i] << " overlaps " << controls[j];
        // The numbers of the top and bottom strips, by where their digits are drawn.
        const auto numbers = [](const Json& dump) {
            // Nodes that are switched off stay in the dump, so presence alone proves nothing. A
            // number counts only if it is active in the hierarchy and has a text rect, the area
            // its digits take up.
            std::vector<Json> shown;
            for (const Json& n : dump["nodes"]) {
                const std::string path = n["path"];
                if ((path.starts_with("RulerView/numbersTopDarkParent/Number") ||
                     path.starts_with("RulerView/numbersBottomDarkParent/Number")) &&
                    n["activeInHierarchy"].get<bool>() && n.contains("textRect"))
                    shown.push_back(n["textRect"]);
            }
            return shown;
        };
        const std::vector<Json> shown = numbers(d);
        EXPECT_EQ(shown.empty(), c.numbersHidden);
        // Added after the controls, so its index equals controls.size(), which the message below
        // turns into "the card".
        boxes.push_back(o);
        for (const Json& digit : shown)
            for (std::size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE(overlap(digit, boxes[i])) << (i < controls.size() ? controls[i] : "the card") << " lies on a number";
        const Json shorter = Dump("shorter.json");
        // A shorter card means a smaller factor and fewer pixels per centimetre, so the same
        // screen needs more numbers. The check makes sure that some were really added.
        EXPECT_GT(shorter["statics"]["RulerCanvas"]["horNumbersCount"].get<int>(),
                  d["statics"]["RulerCanvas"]["horNumbersCount"].get<int>());
        // Numbers added while the page is open must take the state of the others: hidden where the
        // strips are hidden, shown where they are shown.
        EXPECT_EQ(numbers(shorter).empty(), c.numbersHidden);
        EXPECT_FALSE(numbers(Dump()).empty()) << "the numbers come back on close";
    }
}

// A typed length that makes the card longer than the room between the numbers (a 390x844
// phone @3, its 936 px line read as 4 cm: a factor of 1.24): the numbers step aside then.
TEST_F(CardCalibrationE2e, ACardMadeLongerOverTheNumbersHidesThem) {
    std::vector<std::string> extra = PastStartScreens();
    extra.insert(extra.end(), {"--screen", "1170x2532", "--dpi", "480", "--ui-scale", "3"});
    // The first dump must show the numbers, or the later check could pass without the typed length
    // having changed anything.
    const RunResult r = Run(Step({{"frames", 2}}) + OpenFromCalibration() + Step({{"dump", "open.json"}}) +
                                Call("CardCalibrationPage.ApplyKnownLength", {4.0}) + Step({{"frames", 2}}),
                            extra);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json open = Dump("open.json")["components"]["CardCalibrationPage"];
    EXPECT_FALSE(open["numbersHidden"].get<bool>());
    const Json d = Dump();
    // 4 cm at 480 dpi is 755.9 px at a factor of 1, so a 936 px line gives 936 / 755.9 = 1.238.
    // The long side grows from 1618 to about 2003 px, and the room left on the 2532 px screen
    // shrinks from 914 to 529.
    EXPECT_NEAR(Factor(d), open["knownLinePixels"].get<double>() / (4 * 480 / 2.54), 1e-4);
    EXPECT_TRUE(d["components"]["CardCalibrationPage"]["numbersHidden"].get<bool>());
    for (const Json& n : d["nodes"])
        if (n["path"].get<std::string>().starts_with("RulerView/numbersTopDarkParent/Number"))
            EXPECT_FALSE(n["activeInHierarchy"].get<bool>()) << n["path"];
}

// Turned with the page open (a 390x844 phone @3): the same card, laid out for each side.
TEST_F(CardCalibrationE2e, TurningThePhoneWithThePageOpenLaysTheCardOutAgain) {
    std::vector<std::string> extra = PastStartScreens();
    extra.insert(extra.end(), {"--screen", "1170x2532", "--dpi", "480", "--ui-scale", "3"});
    // The nudge comes before the first turn and is not saved, so the page itself has to carry the
    // factor through both resizes. Two frames follow each resize before its dump.
    const RunResult r = Run(Step({{"frames", 2}}) + OpenFromCalibration() + Call("CardCalibrationPage.NudgeEdge", {30}) +
                                Step({{"resize", {2532, 1170}}}) + Step({{"frames", 2}}) + Step({{"dump", "side.json"}}) +
                                Step({{"resize", {1170, 2532}}}) + Step({{"frames", 2}}) + Step({{"dump", "upright.json"}}),
                            extra);
    ASSERT_EQ(r.status, 0) << r.err;
    // On its side the numbers are hidden because the short side nearly fills the 1170 px height;
    // turned back, they have to return without the page being closed.
    for (const auto& [file, upright, hidden] : {std::tuple{"side.json", false, true}, {"upright.json", true, false}}) {
        SCOPED_TRACE(file);
        const Json d = Dump(file);
        const Json& state = d["components"]["CardCalibrationPage"];
        EXPECT_EQ(state["isUpright"].get<bool>(), upright);
        EXPECT_EQ(state["numbersHidden"].get<bool>(), hidden);
        const Json o = Rect(d, kOutline);
        EXPECT_NEAR(std::max(o[2].get<double>(), o[3].get<double>()), BelievedLong(d), 0.5);
        // The long side at 480 dpi is 1617.6 px, so 30 px more gives 1.0185. A layout that
        // measured the card afresh from the stored factor would show 1 here.
        EXPECT_NEAR(Factor(d), 1 + 30 / (kLongMm / 25.4 * 480), 1e-5) << "the nudged factor is kept";
        const Json screen = Node(d, "CanvasUI")["rect"];
        EXPECT_GE(o[0].get<double>(), 0);
        EXPECT_GE(o[1].get<double>(), 0);
        EXPECT_LE(o[0].get<double>() + o[2].get<double>(), screen[2].get<double>());
        EXPECT_LE(o[1].get<double>() + o[3].get<double>(), screen[3].get<double>());
        bool numberShown = false;
        for (const Json& n : d["nodes"])
            if (n["path"].get<std::string>().starts_with("RulerView/numbersTopDarkParent/Number"))
                numberShown = numberShown || n["activeInHierarchy"].get<bool>();
        EXPECT_EQ(numberShown, !hidden);
    }
}

// Finds the edge in a first run, then drags it in fresh runs, one making the card longer and one
// shorter.
TEST_F(CardCalibrationE2e, DraggingTheEdgeByNPixelsGivesTheFactorOfTheGeometryAndSaveStoresIt) {
    // Upright on the phone: the far edge is the bottom one; down makes the card longer.
    ASSERT_EQ(RunOn(OpenFromCalibration() + Step({{"dump", "open.json"}})).status, 0);
    const Json open = Dump("open.json");
    // The length at a factor of 1, about 1351.4 px; both drags below are reckoned from it.
    const double l0 = BelievedLong(open);
    const double edgeY = Rect(open, kOutline)[1];

    for (const int n : {37, -120}) {
        SCOPED_TRACE(n);
        // The previous pass saved its factor, which would move the edge away from the edgeY
        // measured above.
        fs::remove_all(dir / "data");
        // The finger lands 10 px above the edge, so only its travel may count; an edge that jumped
        // to the finger would be off by 10 px. Since y grows upwards, a positive n is subtracted
        // to drag down.
        const std::string drag =
            Step({{"drag", {{"from", {540, edgeY + 10}}, {"to", {540, edgeY + 10 - n}}, {"frames", 8}}}});
        ASSERT_EQ(RunOn(OpenFromCalibration() + drag + Step({{"dump", "dragged.json"}}) + Press("buttonSaveCard"))
                      .status,
                  0);
        const Json dragged = Dump("dragged.json");
        // For n = 37 this is 1388.4 / 1351.4 = 1.0274, and for n = -120 it is 1231.4 / 1351.4 =
        // 0.9112.
        const double expected = (l0 + n) / (kLongMm / 25.4 * Dpi(open));
        EXPECT_NEAR(Factor(dragged), expected, 2e-6);
        EXPECT_NEAR(Rect(dragged, kOutline)[3].get<double>(), l0 + n, 0.01) << "the edge follows the finger exactly";
        // The ruler behind follows live.
        EXPECT_NEAR(dragged["statics"]["RulerCanvas"]["interval"].get<double>(), Dpi(open) / 2.54 * expected, 1e-3);

        // The first dump was taken before the save button, this one after it: the factor is now in
        // the stored preferences and the page has closed itself.
        const Json saved = Dump();
        EXPECT_NEAR(saved["prefs"]["correction"]["value"].get<double>(), expected, 2e-6);
        EXPECT_EQ(ToastTexts(saved).back(), "Calibration saved");
        EXPECT_FALSE(saved["components"]["CardCalibrationPage"]["isOpen"].get<bool>());
        EXPECT_EQ(saved["statics"]["MainController"]["currentMode"], 0) << "back on the calibration mode";
        EXPECT_TRUE(Node(saved, "CanvasUI/mode0TrAdapt/meterCorrection")["activeInHierarchy"].get<bool>());
    }
}

TEST_F(CardCalibrationE2e, CancelAndTheBackKeyDiscardTheDrag) {
    ASSERT_EQ(RunOn(CalibrateBy(200)).status, 0);  // a stored 1.02
    // The data directory is not cleared between the passes, so each also proves that the one
    // before it left the stored 1.02 alone.
    for (const std::string& leave : {Press("buttonCloseCard"), Step({{"key", "back"}}) + Step({{"frames", 30}}),
                                     Step({{"key", "Escape"}}) + Step({{"frames", 30}})}) {
        const RunResult r = RunOn(OpenFromCalibration() + Call("CardCalibrationPage.NudgeEdge", {25}) +
                                  Call("CardCalibrationPage.NudgeEdge", {1}) + Step({{"dump", "nudged.json"}}) + leave);
        ASSERT_EQ(r.status, 0) << r.err;
        // The nudges add up to 26 px on a card that is already 1351.4 * 1.02 = 1378.4 px long,
        // giving about 1.0392. This shows there was a change to discard.
        EXPECT_NEAR(Factor(Dump("nudged.json")), 1.02 * (1 + 26 / (kLongMm / 25.4 * 401 * 1.02)), 2e-6);
        const Json d = Dump();
        // The live factor, the stored one and the spacing of the ruler must all return, since the
        // ruler followed the nudges while the page was open.
        EXPECT_NEAR(Factor(d), 1.02, 1e-6);
        EXPECT_NEAR(d["prefs"]["correction"]["value"].get<double>(), 1.02, 1e-6);
        EXPECT_NEAR(d["statics"]["RulerCanvas"]["interval"].get<double>(), 401 / 2.54 * 1.02, 1e-3);
        EXPECT_FALSE(d["components"]["CardCalibrationPage"]["isOpen"].get<bool>());
        EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 0) << "the back key closed the page only";
    }
}

TEST_F(CardCalibrationE2e, ArrowKeysNudgeTheFarEdgeByOnePixelAndTenWithShift) {
    // The keys follow the far edge: down lengthens an upright card, right a lying one.
    struct Case {
        std::string screen, dpi, longer, shorter;
    } cases[] = {{"1080x2400", "400x402", "Down", "Up"}, {"1920x1080", "96", "Right", "Left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        fs::remove_all(dir / "data");
        const std::string keys = Step({{"key", c.longer}}) + Step({{"key", c.longer}}) +
                                 Step({{"key", "shift+" + c.longer}}) + Step({{"key", c.shorter}}) +
                                 Step({{"key", c.screen == "1080x2400" ? "Right" : "Down"}});  // across: nothing
        ASSERT_EQ(RunOn(OpenFromCalibration() + Step({{"dump", "open.json"}}) + keys, c.screen, c.dpi).status, 0);
        const double before = Dump("open.json")["components"]["CardCalibrationPage"]["longSide"];
        const Json d = Dump();
        // Two single steps, one of ten and one back: 1 + 1 + 10 - 1 = 11. The key across the card
        // adds nothing.
        EXPECT_NEAR(d["components"]["CardCalibrationPage"]["longSide"].get<double>(), before + 11, 1e-3);
        // With the data cleared the factor starts at 1, so the ratio of the lengths is the factor
        // itself.
        EXPECT_NEAR(Factor(d), (before + 11) / before, 2e-6);
    }
}

TEST_F(CardCalibrationE2e, TheKnownLengthLineGivesTheFactorInEitherUnit) {
    // The second entry covers a decimal comma and spaces around the number.
    struct Case {
        bool inch;
        std::string typed;
        double length;
    } cases[] = {{false, "4.5", 4.5}, {false, " 5,25 ", 5.25}, {true, "2.1", 2.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fs::remove_all(dir / "data");
        // The unit is switched before the page opens, because the length of the line depends on
        // it.
        const std::string unit = c.inch ? Call("ButtonInchCmScript.OnButtonInchClick") : "";
        ASSERT_EQ(RunOn(unit + OpenFromCalibration() + Step({{"dump", "open.json"}}) +
                        Type("inputField_KnownLength", c.typed) + Step({{"frames", 2}}) + Press("buttonSaveCard"))
                      .status,
                  0);
        const Json open = Dump("open.json");
        const double line = open["components"]["CardCalibrationPage"]["knownLinePixels"];
        // The line the page draws is as long as it says, and the ruler's 5 cm or 2 in.
        EXPECT_NEAR(Rect(open, "CanvasUI/CardCalibrationPage/cardBottom/knownLengthLine")[2].get<double>(), line, 0.01);
        // At a factor of 1 the line is 5 * 401 / 2.54 = 789.4 px, or 2 * 401 = 802 px in inches.
        EXPECT_NEAR(line, (c.inch ? 2 * 401 : 5 * 401 / 2.54), 0.5);
        const double perUnit = c.inch ? 401 : 401 / 2.54;
        // The factor is the line's real pixels per unit over the nominal ones. A 5 cm line
        // measured as 4.5 cm gives 5 / 4.5 = 1.111, and a 2 in line measured as 2.1 in gives
        // 0.952.
        EXPECT_NEAR(Dump()["prefs"]["correction"]["value"].get<double>(), line / (c.length * perUnit), 2e-6);
    }
    // Text that is no length, or a length giving a factor out of bounds, leaves the factor alone.
    fs::remove_all(dir / "data");
    // The last two are valid numbers with absurd results: 0.000001 cm would give a factor near
    // 5000000 and 1000 cm one near 0.005.
    ASSERT_EQ(RunOn(OpenFromCalibration() + Type("inputField_KnownLength", "abc") + Type("inputField_KnownLength", "0") +
                    Type("inputField_KnownLength", "-3") + Type("inputField_KnownLength", "0.000001") +
                    Type("inputField_KnownLength", "1000") + Step({{"frames", 2}}))
                  .status,
              0);
    EXPECT_EQ(Factor(Dump()), 1);
}

// A stored factor far out of bounds (a store written by hand or damaged) reads as 1, and a
// measuring mode then measures and draws as usual.
TEST_F(CardCalibrationE2e, AStoredFactorOutOfBoundsReadsAsOne) {
    // An empty run first, so that the app creates the store and its prefs table for the insert
    // below.
    ASSERT_EQ(RunOn("").status, 0);
    sqlite3* db = nullptr;
    // Opened without the create flag, so a missing store fails here instead of becoming an empty
    // file.
    ASSERT_EQ(sqlite3_open_v2((dir / "data/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // 1e30 as the app stores a float: its bit pattern, and a readable copy.
    ASSERT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO prefs VALUES ('correction', 1, 1900671690, 1e30, NULL)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the app starts again, so that the test holds no connection to the store while
    // the app uses it.
    sqlite3_close(db);
    const RunResult r = RunOn(Call("MainController.SetMode", {2}) + Step({{"frames", 90}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(Factor(d), 1);
    // The bound applies on reading only: the ruler uses 1, but the row is not overwritten.
    EXPECT_FLOAT_EQ(d["prefs"]["correction"]["value"].get<float>(), 1e30f) << "the stored value is left as it is";
    EXPECT_FALSE(d["components"]["Mode2Controller"]["currentValueString"].get<std::string>().empty());
}

TEST_F(CardCalibrationE2e, SettingsAndTheDumpShowTheDensityItsSourceTheFactorAndTheScale) {
    // CalibrateBy saves 1.05, which the later runs of this test inherit, as nothing clears the
    // data directory.
    ASSERT_EQ(RunOn(CalibrateBy(500) + Press("buttonSettings")).status, 0);
    Json d = Dump();
    const Json s = d["statics"]["ScreenDensity"];
    EXPECT_EQ(s["xdpi"], 400);
    EXPECT_EQ(s["ydpi"], 402);
    EXPECT_EQ(s["source"], "option");
    EXPECT_EQ(s["display"], "headless 1080x2400");
    EXPECT_NEAR(s["correction"].get<double>(), 1.05, 1e-6);
    // From the single density 401: 401 / 2.54 * 1.05 = 165.77 per cm and 401 * 1.05 = 421.05 per
    // inch, the same figures the settings text shows further down.
    EXPECT_NEAR(s["pixelsPerCm"].get<double>(), 401 / 2.54 * 1.05, 1e-3);
    EXPECT_NEAR(s["pixelsPerInch"].get<double>(), 401 * 1.05, 1e-3);
    const std::string card = "CanvasUI/ShellPages/SettingsPage/densityCard/";
    EXPECT_EQ(Node(d, card + "densityValues")["text"], "Horizontal 400 dpi, vertical 402 dpi");
    EXPECT_EQ(Node(d, card + "densitySource")["text"], "Source: the --dpi option");
    EXPECT_EQ(Node(d, card + "densityFactor")["text"], "Calibration factor 1.0500");
    EXPECT_EQ(Node(d, card + "densityScale")["text"], "165.77 pixels per cm, 421.05 pixels per inch");

    // From settings the card page opens over it, and closing returns to it.
    ASSERT_EQ(RunOn(Press("buttonSettings") + Press("buttonCardCalibration", 30) + Step({{"dump", "card.json"}}) +
                    Press("buttonCloseCard"))
                  .status,
              0);
    EXPECT_TRUE(Dump("card.json")["components"]["CardCalibrationPage"]["isOpen"].get<bool>());
    // The settings pages are inactive while the card page is open, so the last check has to see
    // them come back, not merely stay.
    EXPECT_FALSE(Node(Dump("card.json"), "CanvasUI/ShellPages")["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(Node(Dump(), "CanvasUI/ShellPages/SettingsPage")["activeInHierarchy"].get<bool>());

    // Another monitor reported by the window system, in another language.
    ASSERT_EQ(RunOn(Step({{"display", {{"dpi", {96, 96}}, {"name", "Studio"}}}}) +
                    Call("SettingsPageScript.SettingButtonPress", {0}) + Press("buttonSettings"))
                  .status,
              0);
    // The display step replaces the density given by the --dpi option that RunOn passes, so the
    // source changes from the option to the system.
    d = Dump();
    EXPECT_EQ(d["statics"]["ScreenDensity"]["source"], "system");
    EXPECT_EQ(Node(d, card + "densityValues")["text"], "Horizontal 96 dpi, vertikal 96 dpi");
    EXPECT_EQ(Node(d, card + "densitySource")["text"], "Quelle: das Fenstersystem");
}

TEST_F(CardCalibrationE2e, EachMonitorKeepsItsFactorAndTheRulerIsReLaidAtOnce) {
    // Raw script steps rather than Step calls, so the newline that ends each one is added where
    // they are used.
    const std::string display = R"({"display":{"dpi":[96,98],"name":"Studio"}})";
    // Repeats the name and densities the run starts with, so that the app takes it for the first
    // monitor again.
    const std::string back = R"({"display":{"dpi":[400,402],"name":"headless"}})";
    ASSERT_EQ(RunOn(CalibrateBy(500) + display + "\n" + Step({{"dump", "studio.json"}}) + OpenFromCalibration() +
                    Call("CardCalibrationPage.NudgeEdge", {16}) + Press("buttonSaveCard") +
                    Call("MainController.CloseMode") + Step({{"dump", "studio2.json"}}) + back + "\n")
                  .status,
              0);
    const Json studio = Dump("studio.json");
    EXPECT_EQ(studio["statics"]["ScreenDensity"]["display"], "Studio 1080x2400");
    EXPECT_EQ(Factor(studio), 1) << "a monitor seen for the first time starts at 1";
    // The mean of 96 and 98, just as 400 and 402 give 401.
    EXPECT_EQ(Dpi(studio), 97);
    // Re-laid in the frame of the change: the first number one centimetre in.
    EXPECT_NEAR(Node(studio, "RulerView/numbersTopDarkParent/Number1")["anchoredPosition"][0].get<double>(), 97 / 2.54,
                1e-3);
    const double studioFactor = Factor(Dump("studio2.json"));
    // The card is 326.9 px long at 97 dpi, so 16 px more gives 342.9 / 326.9 = 1.0489, a value
    // that cannot be confused with the 1.05 of the first monitor.
    EXPECT_NEAR(studioFactor, (kLongMm / 25.4 * 97 + 16) / (kLongMm / 25.4 * 97), 2e-6);

    // The final dump follows the switch back. Saving on the second monitor must not have replaced
    // the first one's 1.05, and the ruler is laid out for it again, with number 1 at 165.77 px.
    Json d = Dump();
    EXPECT_NEAR(Factor(d), 1.05, 1e-6);
    EXPECT_NEAR(d["prefs"]["correction"]["value"].get<double>(), 1.05, 1e-6);
    EXPECT_NEAR(Node(d, "RulerView/numbersTopDarkParent/Number1")["anchoredPosition"][0].get<double>(),
                401 / 2.54 * 1.05, 1e-3);

    // The next start on the studio monitor finds its own factor.
    ASSERT_EQ(RunOn(display + "\n" + Step({{"frames", 1}})).status, 0);
    // This run starts on the first monitor and switches by script, with the data directory kept,
    // so the factor can only have come from the store.
    EXPECT_NEAR(Factor(Dump()), studioFactor, 1e-6);
}

}  // namespace
}  // namespace e2e
