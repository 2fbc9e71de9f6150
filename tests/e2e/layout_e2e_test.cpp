// End to end: the plain ruler's controls, the measuring modes' controls and the level's
// parts fit every screen and density, portrait and landscape, narrow and tiny and huge: none
// leaves the screen, overlaps another, or lies over a strip's numbers. Also after a resize.
// Every page's texts fit their boxes in every language at the desktop's densities.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {
using Json = nlohmann::json;
using e2e::Call;
using e2e::Press;
using e2e::Step;
using e2e::Type;

struct Box {
    std::string path;
    float x, y, w, h;
};

bool Overlap(const Box& a, const Box& b) {
    constexpr float e = 0.5f;  // touching edges is fine
    return a.x + a.w > b.x + e && b.x + b.w > a.x + e && a.y + a.h > b.y + e && b.y + b.h > a.y + e;
}

// The active controls whose node name is one of `names`, by their screen rectangles.
std::vector<Box> Controls(const Json& d, const std::vector<std::string>& names, const std::string& under) {
    std::vector<Box> boxes;
    for (const Json& n : d["nodes"]) {
        const std::string path = n["path"];
        const std::string name = path.substr(path.rfind('/') + 1);
        if (!n["activeInHierarchy"].get<bool>() || path.find(under) == std::string::npos) continue;
        for (const std::string& wanted : names)
            if (name == wanted) {
                const Json& r = n["rect"];
                boxes.push_back({path, r[0], r[1], r[2], r[3]});
            }
    }
    return boxes;
}

bool Shown(const Json& d, const std::string& pathEnd) {
    for (const Json& n : d["nodes"])
        if (n["path"].get<std::string>().ends_with(pathEnd)) return n["activeInHierarchy"].get<bool>();
    return false;
}

// The level's tubes, dial, captions, readings, hint and close control on a W x H screen:
// each on the screen and clear of the strips the level shows, none over another.
void ExpectLevelFits(const Json& d, float W, float H) {
    std::vector<Box> boxes = Controls(d, {"xTube", "yTube", "dial", "xAxisCaption", "yAxisCaption", "xText", "yText"},
                                      "mode5Tr/level/");
    ASSERT_EQ(boxes.size(), 7u);
    for (const Box& b : Controls(d, {"levelHint", "buttonClose"}, "mode5TrAdapt/")) boxes.push_back(b);
    ASSERT_EQ(boxes.size(), 9u);
    const float depth = d["statics"]["RulerCanvas"]["stripDepth"];
    const float floor = Shown(d, "numbersBottomDarkParent") ? depth : 0;
    const float ceiling = Shown(d, "numbersTopDarkParent") ? H - depth : H;
    for (const Box& b : boxes) {
        EXPECT_GE(b.x, -0.5f) << b.path;
        EXPECT_LE(b.x + b.w, W + 0.5f) << b.path;
        EXPECT_GE(b.y, floor - 0.5f) << b.path << " reaches into the bottom strip";
        EXPECT_LE(b.y + b.h, ceiling + 0.5f) << b.path << " leaves the screen or reaches into the top strip";
        EXPECT_GT(b.w, 1.0f) << b.path;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].path << " overlaps " << boxes[j].path;
}

// A measuring mode's value labels and their units against its shaded span or rectangle:
// each text wholly outside it (drawn dark) or wholly inside it (its white copy), never half
// and half.
void ExpectValueLabelsClearOfThePanel(const Json& d, const std::string& modeTr) {
    Box panel{};
    std::vector<Box> texts;
    for (const Json& n : d["nodes"]) {
        const std::string path = n["path"];
        if (!n["activeInHierarchy"].get<bool>() || !path.starts_with("RulerView/" + modeTr + "/")) continue;
        if (path == "RulerView/" + modeTr + "/panelMask") panel = {path, n["rect"][0], n["rect"][1], n["rect"][2], n["rect"][3]};
        const std::string name = path.substr(path.rfind('/') + 1);
        if (n.contains("textRect") && path.find("PanelMaskContain") == std::string::npos &&
            (name.starts_with("meterText") || name.starts_with("meterCmInch"))) {
            const Json& t = n["textRect"];
            texts.push_back({path, t[0], t[1], t[2], t[3]});
        }
    }
    ASSERT_FALSE(panel.path.empty());
    for (const Box& t : texts) {
        const bool inside = t.x >= panel.x - 0.5f && t.x + t.w <= panel.x + panel.w + 0.5f &&
                            t.y >= panel.y - 0.5f && t.y + t.h <= panel.y + panel.h + 0.5f;
        EXPECT_TRUE(inside || !Overlap(t, panel)) << t.path << " [" << t.x << ", " << t.y << ", " << t.w << ", " << t.h
                                                  << "] lies across the panel's edge";
    }
}

class LayoutE2e : public e2e::AppRun {};

TEST_F(LayoutE2e, ControlsFitBetweenTheStripsOnEveryScreen) {
    struct Screen {
        const char* screen;
        const char* dpi;
        const char* uiScale;  // empty: the headless default, density / 160
        const char* what;
        bool levelFullSize = false;  // the level has room at its full size
    } screens[] = {
        {"1080x2400", "400x402", "", "phone portrait", true},
        {"540x1200", "200", "", "the tour's phone", true},
        {"2400x1080", "400x402", "", "phone landscape", true},
        {"2402x1082", "440", "2.625", "a phone turned on its side", true},
        {"1920x1080", "400", "", "1920x1080 at 400 dpi"},
        {"1080x2400", "480", "", "360 units wide (480 dpi)"},
        {"720x1600", "320", "", "360 units wide (320 dpi)"},
        {"432x960", "192", "2", "a 432 px window at 192 dpi"},
        {"400x720", "96", "2", "the default window at --ui-scale 2"},
        {"1920x1080", "96", "1", "desktop landscape at 96 dpi", true},
        {"1280x720", "144", "1.5", "desktop at 144 dpi"},
        {"240x320", "120", "", "tiny"},
        {"320x240", "96", "1", "tiny landscape window"},
        {"3840x2160", "160", "", "huge"},
        {"7680x4320", "300", "", "huge and dense"},
        // Browser viewports (CSS px x pixel ratio); each is also turned on its side below.
        {"1080x1920", "480", "3", "a 360x640 phone @3"},
        {"1170x2532", "480", "3", "a 390x844 phone @3"},
        {"1082x2402", "420", "2.625", "a 412x915 phone @2.625"},
        {"1536x2048", "320", "2", "a 768x1024 tablet @2"},
    };
    const std::vector<std::string> home = {"buttonSegment", "buttonTwoEdge", "buttonTwoAxis",     "buttonLevel", "buttonAngle",
                                           "buttonCalibration", "unitSwitch", "buttonSettings", "buttonSavedResults"};
    const std::vector<std::string> modeControls = {"buttonClose", "buttonSave"};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::string(s.what) + " " + s.screen + " @" + s.dpi);
        std::vector<std::string> args = PastStartScreens();
        for (std::string a : {std::string("--screen"), std::string(s.screen), std::string("--dpi"), std::string(s.dpi)})
            args.push_back(a);
        if (*s.uiScale) args.insert(args.end(), {"--ui-scale", s.uiScale});
        std::string script = Step({{"frames", 3}}) + Step({{"dump", "home.json"}});
        for (int mode : {2, 3, 4})
            script += Call("MainController.SetMode", {mode}) + Step({{"wait", 2.0}}) +
                      Step({{"dump", "mode" + std::to_string(mode) + ".json"}}) + Call("MainController.CloseMode");
        // Swap the sides: the same checks must hold after a resize.
        const std::string w = std::string(s.screen).substr(0, std::string(s.screen).find('x'));
        const std::string h = std::string(s.screen).substr(std::string(s.screen).find('x') + 1);
        script += Step({{"resize", {std::stoi(h), std::stoi(w)}}}) + Step({{"frames", 2}}) +
                  Step({{"dump", "rotated.json"}});
        // The level: opened on the turned screen, then turned back while it is open.
        script += Call("MainController.SetMode", {5}) + Step({{"frames", 2}}) + Step({{"dump", "level-rotated.json"}}) +
                  Step({{"resize", {std::stoi(w), std::stoi(h)}}}) + Step({{"frames", 2}}) +
                  Step({{"dump", "level.json"}});
        const e2e::RunResult r = Run(script, args);
        ASSERT_EQ(r.status, 0) << r.err;

        for (const char* file : {"home.json", "mode2.json", "mode3.json", "mode4.json", "rotated.json"}) {
            SCOPED_TRACE(file);
            const Json d = Dump(file);
            const bool rotated = std::string(file) == "rotated.json";
            const float W = static_cast<float>(std::stoi(rotated ? h : w));
            const float H = static_cast<float>(std::stoi(rotated ? w : h));
            const float depth = d["statics"]["RulerCanvas"]["stripDepth"];
            const bool isHome = std::string(file) == "home.json" || rotated;
            const std::vector<Box> boxes = isHome ? Controls(d, home, "mode1AdaptPanel") : Controls(d, modeControls, "TrAdapt");
            ASSERT_EQ(boxes.size(), isHome ? home.size() : modeControls.size());
            for (const Box& b : boxes) {
                EXPECT_GE(b.x, -0.5f) << b.path;
                EXPECT_LE(b.x + b.w, W + 0.5f) << b.path;
                EXPECT_GE(b.y, depth - 0.5f) << b.path << " reaches into the bottom strip";
                EXPECT_LE(b.y + b.h, H - depth + 0.5f) << b.path << " reaches into the top strip";
                EXPECT_GT(b.w, 1.0f) << b.path;
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].path << " overlaps " << boxes[j].path;
            if (!isHome) ExpectValueLabelsClearOfThePanel(d, std::string(file).substr(0, 5) + "Tr");
        }
        for (const char* file : {"level.json", "level-rotated.json"}) {
            SCOPED_TRACE(file);
            const Json d = Dump(file);
            const bool rotated = std::string(file) == "level-rotated.json";
            ExpectLevelFits(d, static_cast<float>(std::stoi(rotated ? h : w)), static_cast<float>(std::stoi(rotated ? w : h)));
            if (s.levelFullSize && !rotated)
                EXPECT_EQ(d["components"].value("LevelLayout", Json::object()).value("scale", 0.0f), 1.0f);
        }
    }
}

// Every page's visible labels, by where their text is drawn: each inside its own box
// (a single line may stand taller than its box by its script's ascent and descent, never
// wider) and on the screen, and no two over each other. The dump's textRect is the block the
// renderer draws, after shrinking, wrapping or cutting the text to its box.
struct Page {
    const char* dump;
    const char* under;  // the page's node path part
};

std::vector<std::string> LabelFaults(const Json& d, const Page& page, float W, float H) {
    std::vector<std::string> faults;
    std::vector<Box> texts;
    for (const Json& n : d["nodes"]) {
        const std::string path = n["path"];
        if (!n.contains("textRect") || !n["visible"].get<bool>() || path.find(page.under) == std::string::npos) continue;
        if (n["color"][3].get<float>() <= 0) continue;
        const Json& t = n["textRect"];
        const Json& r = n["rect"];
        const Box text{path, t[0], t[1], t[2], t[3]}, box{path, r[0], r[1], r[2], r[3]};
        const std::string what = std::string(page.dump) + " " + path + " \"" + n["text"].get<std::string>().substr(0, 40) + "\"";
        if (text.x < box.x - 1 || text.x + text.w > box.x + box.w + 1) faults.push_back(what + " is wider than its box");
        if (n["textLines"].get<int>() > 1 && (text.y < box.y - 1 || text.y + text.h > box.y + box.h + 1))
            faults.push_back(what + " is taller than its box");
        if (text.x < -1 || text.x + text.w > W + 1 || text.y < -1 || text.y + text.h > H + 1)
            faults.push_back(what + " leaves the screen");
        // Against the others: the part of the text inside its box's height.
        const float y0 = std::max(text.y, box.y), y1 = std::min(text.y + text.h, box.y + box.h);
        texts.push_back({path, text.x, y0, text.w, std::max(0.0f, y1 - y0)});
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i], texts[j]))
                faults.push_back(std::string(page.dump) + " " + texts[i].path + " overlaps " + texts[j].path);
    return faults;
}

TEST_F(LayoutE2e, EveryPageFitsInEveryLanguageAndDensity) {
    struct Case {
        const char* screen;
        const char* dpi;
        const char* uiScale;  // empty: the headless default
        int lang;             // the system language code a first run takes
        const char* what;
        bool cardFits = true;  // the card calibration's true-size card leaves room for its texts
    } cases[] = {
        {"432x960", "192", "2", 10, "English, the default window at 192 dpi"},
        {"600x1080", "144", "1.5", 10, "English at 144 dpi"},
        {"400x720", "96", "1", 10, "English at 96 dpi"},
        {"540x1200", "200", "", 10, "English, the tour's phone"},
        {"432x960", "192", "2", 15, "German at 192 dpi"},
        {"400x720", "96", "1", 15, "German at 96 dpi"},
        {"432x960", "192", "2", 1, "Arabic at 192 dpi"},
        {"600x1080", "144", "1.5", 1, "Arabic at 144 dpi"},
        {"400x720", "96", "1", 1, "Arabic at 96 dpi"},
        {"432x960", "192", "2", 22, "Japanese at 192 dpi"},
        {"400x720", "96", "1", 22, "Japanese at 96 dpi"},
        {"432x960", "192", "2", 30, "Russian at 192 dpi"},
        {"432x960", "192", "2", 37, "Turkish at 192 dpi"},
        {"432x960", "192", "2", 34, "Spanish at 192 dpi"},
        {"432x960", "192", "2", 28, "Portuguese at 192 dpi"},
        {"432x960", "192", "2", 14, "French at 192 dpi"},
        {"432x960", "192", "2", 21, "Italian at 192 dpi"},
        {"432x960", "192", "2", 27, "Polish at 192 dpi"},
        {"432x960", "192", "2", 23, "Korean at 192 dpi"},
        {"320x240", "96", "1", 15, "German in a 320x240 window", false},
        // Browser viewports (CSS px x pixel ratio), at the density a card match gives, 160 x ratio.
        {"1080x1920", "480", "3", 10, "English, a 360x640 phone @3"},
        {"1170x2532", "480", "3", 10, "English, a 390x844 phone @3"},
        {"1082x2402", "420", "2.625", 10, "English, a 412x915 phone @2.625"},
        {"1536x2048", "320", "2", 10, "English, a 768x1024 tablet @2"},
        {"2532x1170", "480", "3", 10, "English, a 844x390 phone on its side @3"},
        {"2402x1082", "420", "2.625", 10, "English, a 915x412 phone on its side @2.625"},
        {"1080x1920", "480", "3", 15, "German, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 1, "Arabic, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 22, "Japanese, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 30, "Russian, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 37, "Turkish, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 34, "Spanish, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 28, "Portuguese, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 14, "French, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 21, "Italian, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 27, "Polish, a 360x640 phone @3"},
        {"1080x1920", "480", "3", 23, "Korean, a 360x640 phone @3"},
        {"2532x1170", "480", "3", 15, "German, a 844x390 phone on its side @3"},
        {"2532x1170", "480", "3", 1, "Arabic, a 844x390 phone on its side @3"},
    };
    // A name far longer than any box, a landscape phone's row too: the toast and the list row cut
    // it, the value stays.
    std::string longName = "Shelf";
    while (longName.size() < 600) longName += " long name";
    const std::string firstRun = Step({{"frames", 30}}) + Step({{"dump", "splash.json"}}) + Step({{"wait", 6}}) +
                                 Step({{"dump", "intro1.json"}}) + Call("OnboardingControlScript.NextButtonPressed") +
                                 Step({{"wait", 1.5}}) + Step({{"dump", "intro2.json"}}) +
                                 Call("OnboardingControlScript.NextButtonPressed") + Step({{"wait", 1.5}}) +
                                 Step({{"dump", "intro3.json"}});
    const std::string pages =
        Step({{"frames", 3}}) + Press("buttonSettings") + Step({{"dump", "settings.json"}}) +
        Call("SettingsPageScript.Close") + Step({{"frames", 60}}) + Call("MainController.SetMode", {4}) +
        Step({{"wait", 2}}) + Call("SaveWindowScript.Open", {2}) + Type("inputField_Name", longName) +
        Step({{"frames", 60}}) + Step({{"dump", "save.json"}}) + Call("SaveWindowScript.SaveResult") +
        Step({{"frames", 30}}) + Step({{"dump", "toast.json"}}) + Call("SaveWindowScript.Close") +
        Call("MainController.CloseMode") + Step({{"wait", 4}}) + Call("SavedResultsPageScript.Open") +
        Step({{"frames", 60}}) + Step({{"dump", "results.json"}}) + Call("ResultLayoutScript.DeleteResult") +
        Step({{"frames", 40}}) + Step({{"dump", "delete.json"}}) + Call("DeleteResultPanelScript.Cancel") +
        Step({{"frames", 30}}) + Call("SavedResultsPageScript.Close") + Step({{"frames", 30}}) +
        Call("Rate.ShowDialog") + Step({{"wait", 2}}) + Step({{"dump", "rate1.json"}}) +
        Call("RateDialogCustom.PressYes") + Call("RateDialogCustom.PressStar", {4}) + Step({{"wait", 1}}) +
        Step({{"dump", "rate2.json"}}) + Call("RateDialogCustom.PressRate") + Step({{"wait", 1}}) +
        Step({{"dump", "rate3.json"}}) + Call("RateDialogCustom.PressClose") + Step({{"wait", 1}}) +
        Call("CardCalibrationPage.TryToOpen") + Step({{"wait", 1}}) + Step({{"dump", "card.json"}}) +
        Call("CardCalibrationPage.Close") + Step({{"wait", 1}}) + Call("MainController.SetMode", {5}) +
        Step({{"wait", 2}}) + Step({{"dump", "level.json"}});
    const Page firstRunPages[] = {{"splash.json", "CanvasUI/Loading"},
                                  {"intro1.json", "CanvasUI/Onboarding"},
                                  {"intro2.json", "CanvasUI/Onboarding"},
                                  {"intro3.json", "CanvasUI/Onboarding"}};
    const Page laterPages[] = {{"settings.json", "SettingsPage"},  {"save.json", "SaveWindow"},
                               {"toast.json", "ToastLayer"},       {"results.json", "SavedResults"},
                               {"delete.json", "DeleteResult"},    {"rate1.json", "RateDialog"},
                               {"rate2.json", "RateDialog"},       {"rate3.json", "RateDialog"},
                               {"card.json", "CardCalibrationPage"}, {"level.json", "mode5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.screen + " @" + c.dpi);
        std::vector<std::string> args = {"--screen", c.screen, "--dpi", c.dpi, "--lang", std::to_string(c.lang)};
        if (*c.uiScale) args.insert(args.end(), {"--ui-scale", c.uiScale});
        const float W = static_cast<float>(std::stoi(c.screen));
        const float H = static_cast<float>(std::stoi(std::string(c.screen).substr(std::string(c.screen).find('x') + 1)));
        std::vector<std::string> faults;
        ASSERT_EQ(Run(firstRun, args, true).status, 0);
        for (const Page& p : firstRunPages)
            for (const std::string& f : LabelFaults(Dump(p.dump), p, W, H)) faults.push_back(f);
        // The introduction's last page: its dots under the text, its close control off the picture.
        const Json intro = Dump("intro3.json");
        const std::string at = "CanvasUI/OnboardingParent/Onboarding/";
        auto box = [&](const std::string& path, const char* field) {
            const Json n = Node(intro, at + path);
            return n.is_null() ? Box{} : Box{path, n[field][0], n[field][1], n[field][2], n[field][3]};
        };
        const Box dots = box("dots", "rect"), text = box("frames/frame2/text", "textRect"),
                  close = box("buttonClose", "rect"), picture = box("frames/frame2/picture", "rect");
        ASSERT_FALSE(dots.path.empty() || text.path.empty() || close.path.empty() || picture.path.empty());
        EXPECT_FALSE(Overlap(dots, text)) << "the dots cover the introduction's text";
        EXPECT_FALSE(Overlap(close, picture)) << "the close control covers the picture";
        std::vector<std::string> later = PastStartScreens();
        later.insert(later.end(), args.begin(), args.end());
        const e2e::RunResult r = Run(pages, later, true);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const Page& p : laterPages) {
            if (!c.cardFits && std::string(p.dump) == "card.json") continue;
            for (const std::string& f : LabelFaults(Dump(p.dump), p, W, H)) faults.push_back(f);
        }
        EXPECT_EQ(faults, std::vector<std::string>{});
        // The long name: cut in the toast and the row with an ellipsis, the value still shown.
        const Json toast = Dump("toast.json");
        const Json toastText = Node(toast, "CanvasUI/ToastLayer/toast/toastText");
        ASSERT_FALSE(toastText.is_null());
        const std::string asked = toast["toasts"].back()["text"];
        const std::string shown = toastText.value("shownText", toastText["text"].get<std::string>());
        EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
        EXPECT_TRUE(shown.ends_with(asked.substr(asked.size() - 10))) << shown << " keeps the value of " << asked;
        const Json results = Dump("results.json");
        for (const Json& n : results["nodes"]) {
            const std::string path = n["path"];
            if (path.find("resultRow0/") == std::string::npos || !n["activeInHierarchy"].get<bool>()) continue;
            if (path.ends_with("/uitextName")) EXPECT_TRUE(n.value("shownText", std::string()).ends_with("\u2026"));
            if (path.ends_with("/uitextValue")) EXPECT_FALSE(n.contains("shownText")) << "the value is shown whole";
        }
    }
}

// After a resize the white copy of the top strip inside a span still sits on its dark copy.
TEST_F(LayoutE2e, ResizedWindowKeepsTheWhiteTopScaleInsideTheSpan) {
    for (int mode : {2, 3}) {
        const std::string script = Step({{"resize", {720, 1280}}}) + Step({{"frames", 2}}) +
                                   Call("MainController.SetMode", {mode}) + Step({{"wait", 2.0}});
        ASSERT_EQ(Run(script, PastStartScreens()).status, 0);
        const Json d = Dump();
        Json white, dark;
        for (const Json& n : d["nodes"]) {
            const std::string path = n["path"];
            if (path.ends_with("numbersTopWhiteParent")) white = n;
            if (path.ends_with("numbersTopDarkParent")) dark = n;
        }
        ASSERT_FALSE(white.is_null());
        EXPECT_TRUE(white["path"].get<std::string>().find("mode" + std::to_string(mode) + "PanelMaskContain") !=
                    std::string::npos);
        EXPECT_NEAR(white["rect"][0].get<float>(), dark["rect"][0].get<float>(), 0.01) << mode;
        EXPECT_NEAR(white["rect"][1].get<float>(), 1280, 0.01) << mode;
        EXPECT_NEAR(dark["rect"][1].get<float>(), 1280, 0.01) << mode;
    }
}

}  // namespace
