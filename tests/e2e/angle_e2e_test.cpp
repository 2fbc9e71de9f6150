// End to end: the angle mode through the real binary: readings from drags and keys, its
// reading in the locale's numbers, and a saved angle read back on the page and exported.
#include <cmath>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr double kPi = 3.14159265358979323846;

class AngleE2e : public AppRun {
protected:
    static std::string OpenAngle() {
        return Step({{"frames", 2}}) + Call("MainController.SetMode", {6}) + Step({{"frames", 2}});
    }
    static const Json& Angle(const Json& d) { return d["components"]["AngleModeController"]; }
    static double X(const Json& v) { return v[0].get<double>(); }
    static double Y(const Json& v) { return v[1].get<double>(); }
    static std::string Drag(double x0, double y0, double x1, double y1) {
        return Step({{"drag", {{"id", 0}, {"from", {x0, y0}}, {"to", {x1, y1}}, {"frames", 6}}}});
    }
    // The mode as it opens, from a first run.
    Json Opened() {
        const RunResult r = Run(OpenAngle(), PastStartScreens(), true);
        EXPECT_EQ(r.status, 0) << r.err;
        return Dump();
    }
};

// A finger takes the nearest arm end and the arm points where it lets go; the reading is the
// angle between the arms to a tenth of a degree, in the dump and beside the pivot.
TEST_F(AngleE2e, DraggedArmsReadTheAngleBetweenThem) {
    const Json start = Opened();
    ASSERT_EQ(Angle(start)["angleDegrees"], 60);
    ASSERT_EQ(Angle(start)["armADegrees"], 0);
    const double px = X(Angle(start)["pivot"]), py = Y(Angle(start)["pivot"]);
    struct Case {
        const char* end;       // the arm end the drag starts on
        double toDegrees;      // where the arm then points
        double want;           // the reading
        const char* text;
    } cases[] = {
        {"armBEnd", 30, 30, "30.0"},
        {"armBEnd", 90, 90, "90.0"},
        {"armBEnd", 179.9, 179.9, "179.9"},
        {"armBEnd", 200, 160, "160.0"},  // past a half turn the arms read the smaller angle
        {"armAEnd", 150, 90, "90.0"},    // the other arm: 150 against 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Json& from = Angle(start)[c.end];
        const double r = 300;
        const double tx = px + r * std::cos(c.toDegrees * kPi / 180), ty = py + r * std::sin(c.toDegrees * kPi / 180);
        const RunResult run = Run(OpenAngle() + Drag(X(from), Y(from), tx, ty) + Step({{"frames", 2}}),
                                  PastStartScreens(), true);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json d = Dump();
        EXPECT_NEAR(Angle(d)["angleDegrees"].get<double>(), c.want, 1e-9);
        EXPECT_EQ(Angle(d)["angleText"], c.text);
        EXPECT_EQ(Node(d, "RulerView/mode6Tr/pivotTr/angleText")["text"], std::string(c.text) + "\u00B0");
        EXPECT_EQ(Angle(d)["activeArm"], std::string(c.end) == "armAEnd" ? 0 : 1);
        EXPECT_EQ(Angle(d)["dragHandle"], -1) << "the drag ended";
    }
    // The pivot carries both arms: the angle stays.
    const RunResult moved = Run(OpenAngle() + Drag(px, py, px + 120, py + 200) + Step({{"frames", 2}}),
                                PastStartScreens(), true);
    ASSERT_EQ(moved.status, 0) << moved.err;
    const Json d = Dump();
    EXPECT_NEAR(X(Angle(d)["pivot"]), px + 120, 1e-3);
    EXPECT_NEAR(Y(Angle(d)["pivot"]), py + 200, 1e-3);
    EXPECT_EQ(Angle(d)["angleDegrees"], 60);
}

// The arrows turn the active arm a tenth of a degree (a degree with Shift); Tab switches the
// arm and does not move the focus ring while the mode is open.
TEST_F(AngleE2e, KeysTurnTheActiveArmAndTabSwitchesIt) {
    auto key = [](const char* k) { return Step({{"key", k}}); };
    const RunResult r = Run(OpenAngle() + key("Up") + key("shift+Up") + Step({{"dump", "b.json"}}) + key("Tab") +
                                key("Down") + key("Down") + key("shift+Left") + Step({{"dump", "a.json"}}),
                            PastStartScreens(), true);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json b = Dump("b.json"), a = Dump("a.json");
    EXPECT_EQ(Angle(b)["activeArm"], 1);
    EXPECT_EQ(Angle(b)["armBDegrees"], 61.1);
    EXPECT_EQ(Angle(b)["angleText"], "61.1");
    EXPECT_EQ(Angle(a)["activeArm"], 0);
    EXPECT_EQ(Angle(a)["armADegrees"], 358.8) << "below 0 it wraps";
    EXPECT_EQ(Angle(a)["angleText"], "62.3");
    EXPECT_EQ(a["components"]["KeyboardFocus"]["focused"], "");
    // The active arm is the one drawn in the accent.
    const std::string ends = "RulerView/mode6Tr/pivotTr/arm";
    EXPECT_EQ(Node(a, ends + "AEnd")["color"], Node(b, ends + "BEnd")["color"]);
    EXPECT_EQ(Node(a, ends + "BEnd")["color"], Node(b, ends + "AEnd")["color"]);
    EXPECT_NE(Node(a, ends + "AEnd")["color"], Node(a, ends + "BEnd")["color"]);
}

// The protractor opens whole on the screen wherever the screen has room for it: a phone held
// either way and a desktop window; on a wide screen the pivot keeps its place left of centre.
TEST_F(AngleE2e, ProtractorOpensWholeOnTheScreen) {
    struct Case {
        const char* screen;
        const char* dpi;
    } cases[] = {{"1080x1920", "420"}, {"1080x2400", "400x402"}, {"2400x1080", "400"}, {"1920x1080", "96"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::vector<std::string> extra = PastStartScreens();
        extra.insert(extra.end(), {"--screen", c.screen, "--dpi", c.dpi});
        const RunResult r = Run(OpenAngle(), extra, true);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = Dump();
        const double radius = Angle(d)["radiusPixels"], x = X(Angle(d)["pivot"]), y = Y(Angle(d)["pivot"]);
        const int width = std::stoi(c.screen), height = std::stoi(std::string(c.screen).substr(5));
        EXPECT_GE(x - radius, 0);
        EXPECT_LE(x + radius, width);
        EXPECT_GE(y - radius, 0);
        EXPECT_LE(y + radius, height);
        if (std::string(c.dpi) == "96") EXPECT_EQ(x, std::round(width * 0.35));
    }
}

// The reading is written the way the locale writes numbers; the protractor's radius is
// 2.5 calibrated centimetres.
TEST_F(AngleE2e, ReadingFollowsTheLocaleAndTheProtractorHasItsTrueSize) {
    const RunResult r = Run(OpenAngle() + Step({{"key", "Up"}}) + Step({{"frames", 1}}), PastStartScreens(), true,
                            "TZ=UTC LANGUAGE= LANG=de_DE.UTF-8 LC_ALL=");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(Angle(d)["angleText"], "60,1");
    const double pixelsPerCm = d["statics"]["ScreenDensity"]["pixelsPerCm"];
    EXPECT_NEAR(Angle(d)["radiusPixels"].get<double>(), 2.5 * pixelsPerCm, 1e-3);
    EXPECT_NEAR(Node(d, "RulerView/mode6Tr/pivotTr/protractor")["sizeDelta"][0].get<double>(), 5 * pixelsPerCm, 1e-3);
}

// A saved angle is a result of kind 3 beside the lengths: listed with its degrees and
// exported with the unit deg, the older kinds as before.
TEST_F(AngleE2e, SavedAngleIsListedAndExported) {
    const Json start = Opened();
    const Json& from = Angle(start)["armBEnd"];
    const double px = X(Angle(start)["pivot"]), py = Y(Angle(start)["pivot"]);
    const std::string script = Call("SaveControllerScript.SaveRulerResult", {"Desk", "12.50", true}) + OpenAngle() +
                               Drag(X(from), Y(from), px, py + 300) + Press("mode6TrAdapt/buttonSave") +
                               Step({{"dump", "window.json"}}) + Type("inputField_Name", "Corner") +
                               Press("buttonSaveResult") + Call("MainController.CloseMode") +
                               Press("buttonSavedResults") + Step({{"dump", "listed.json"}});
    const RunResult r = Run(script, PastStartScreens(), true);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json window = Dump("window.json");
    EXPECT_EQ(window["components"]["SaveWindowScript"]["savemode"], 3);
    bool sawDegrees = false;
    for (const Json& n : window["nodes"])
        if (std::string(n["path"]).ends_with("/cminch") && n.value("text", "") == "\u00B0") sawDegrees = true;
    EXPECT_TRUE(sawDegrees) << "the value's unit reads as degrees";
    const std::vector<std::string> rows = RowTexts(Dump("listed.json"));
    EXPECT_EQ(rows, (std::vector<std::string>{"Corner|90.0\u00B0", "Desk|12.50 cm."}));

    const std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(binary) +
                            " --data-dir data --export-results - >export.csv 2>stderr.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir / "stderr.txt");
    EXPECT_EQ(ReadText(dir / "export.csv"), "id,name,kind,value,value2,unit\r\n"
                                             "1,Corner,3,90.0,,deg\r\n"
                                             "0,Desk,1,12.50,,cm\r\n");
}

}  // namespace
}  // namespace e2e
