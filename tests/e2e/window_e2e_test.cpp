// The app in a real window on a display (CI runs these under Xvfb), driven by real input
// through xdotool: pointer clicks, typed text and keys, a resize. Where to click comes from
// a headless twin of the same screen at the window's interface scale; what happened comes
// from the state the window writes when it closes (--exit-dump). Without a display or
// xdotool the tests skip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/store_support.h"

namespace {
using Json = nlohmann::json;
using e2e::Quote;
namespace fs = std::filesystem;

// A window's pixels as the X server holds them, read from `xwd -silent` output (ZPixmap,
// 32 bits a pixel): each pixel as 0xRRGGBB. Empty when the file is not such an image.
struct ServerPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
};
ServerPixels ReadXwd(const std::string& bytes) {
    auto field = [&](std::size_t i) -> std::uint32_t {
        if (bytes.size() < (i + 1) * 4) return 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[i * 4 + k]);
        return v;
    };
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                        byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), colors = field(19);
    ServerPixels px;
    const std::size_t start = headerSize + static_cast<std::size_t>(colors) * 12;
    if (format != 2 || bitsPerPixel != 32 || width == 0 || bytes.size() < start + std::size_t{bytesPerLine} * height)
        return px;
    px.width = static_cast<int>(width);
    px.height = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start + std::size_t{y} * bytesPerLine + x * 4);
            const std::uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24)
                                                   : (p[3] | p[2] << 8 | p[1] << 16 | std::uint32_t{p[0]} << 24);
            px.rgb.push_back(v & 0xFFFFFF);
        }
    return px;
}

class WindowE2e : public e2e::AppRun {
protected:
    void SetUp() override {
        AppRun::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        // A support address, so the window shows the rating prompt and its feedback page.
        std::ofstream(dir / "settings.json") << R"({"TEST_skipStartScreens": true, "supportEmail": "support@example.org"})";
        // Stand-ins for the desktop's openers, so nothing real starts.
        fs::create_directories(dir / "bin");
        for (const char* opener : {"xdg-open", "xdg-email"}) {
            std::ofstream(dir / "bin" / opener) << "#!/bin/sh\nexit 0\n";
            chmod((dir / "bin" / opener).c_str(), 0755);
        }
    }

    // The centre of the node ending in `name` in window coordinates (top-left origin).
    static std::string At(const Json& dump, const std::string& name, int height) {
        for (const Json& n : dump["nodes"]) {
            const std::string path = n["path"];
            if (!path.ends_with("/" + name) && path != name) continue;
            const Json& r = n["rect"];
            const int x = static_cast<int>(r[0].get<float>() + r[2].get<float>() / 2);
            const int y = height - static_cast<int>(r[1].get<float>() + r[3].get<float>() / 2);
            return std::to_string(x) + " " + std::to_string(y);
        }
        ADD_FAILURE() << "no node " << name;
        return "0 0";
    }
    // A headless run of the same screen at scale 1 (96 dpi in a window), for positions.
    Json Twin(const std::string& script, int w, int h) {
        const e2e::RunResult r = Run(script, {"--screen", std::to_string(w) + "x" + std::to_string(h), "--dpi", "96",
                                              "--ui-scale", "1", "--settings", "settings.json"},
                                     true);
        EXPECT_EQ(r.status, 0) << r.err;
        return Dump();
    }
    // Opens the window, runs `input` (shell lines with $W the window id), which must end it,
    // and returns the state it wrote on closing.
    Json InWindow(const std::string& input, int w = 400, int h = 720, const std::string& extraArgs = "",
                  const std::string& env = "") {
        const std::string screen = std::to_string(w) + "x" + std::to_string(h);
        std::ofstream(dir / "window.sh")
            << "set -e\ncd " << Quote(dir.string()) << "\nexport PATH=" << Quote((dir / "bin").string())
            << ":$PATH LANG=C LC_ALL= LANGUAGE= TZ=UTC " << env << "\n"
            << Quote(binary) << " --screen " << screen
            << " --dpi 96 --data-dir wdata --settings settings.json --exit-dump exit.json " << extraArgs
            << " 2>window.err &\n"
            << "pid=$!\n"
            << "timeout 20 xdotool search --sync --onlyvisible --pid $pid --name '^Ruler$' >/dev/null\n"
            // Settled: the app's own window as it is now.
            << "sleep 1\nW=$(xdotool search --onlyvisible --pid $pid --name '^Ruler$' | tail -1)\n"
            // Focus is taken back before every input: another program on the display (a
            // notification popping up) may have taken it.
            << "focus() { xdotool windowraise $W windowfocus --sync $W 2>/dev/null || true; }\n"
            << "click() { focus; xdotool mousemove --window $W $1 $2 click 1; sleep 0.5; }\n"
            << "key() { focus; xdotool key \"$@\"; }\n"
            << "typed() { focus; xdotool type --delay 60 \"$1\"; }\n"
            << input << "\n"
            << "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
            << "kill $pid 2>/dev/null && { echo 'the window did not close'; exit 1; }\nwait $pid\n";
        const int raw = std::system((e2e::OneWindowAtATime() + "timeout 90 bash " +
                                     Quote((dir / "window.sh").string()) + " >" +
                                     Quote((dir / "window.out").string()) + " 2>&1")
                                        .c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
            << e2e::ReadText(dir / "window.out") << e2e::ReadText(dir / "window.err");
        if (!fs::exists(dir / "exit.json")) return Json::object();
        return Json::parse(e2e::ReadText(dir / "exit.json"));
    }
    static bool Active(const Json& d, const std::string& suffix) {
        for (const Json& n : d["nodes"])
            if (n["path"].get<std::string>().ends_with(suffix) && n["activeInHierarchy"].get<bool>()) return true;
        return false;
    }
};

// Arrow keys move the segment's edge by screen pixels; the save window takes typing at once
// (its name focused and selected, so a second name replaces the first), Enter saves and
// closes it (a further Enter saves no copy), and an empty name is told; Escape closes the
// save window, leaves the mode and closes the pages; Ctrl+Q quits with everything stored.
TEST_F(WindowE2e, WindowOnDisplayKeysSaveAndEscapeWithTheRealKeyboard) {
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json mode = Twin("{\"frames\": 3}\n{\"call\": \"MainController.SetMode\", \"args\": [2]}\n{\"wait\": 2}\n", 400, 720);
    const std::string openSave = "click " + At(mode, "buttonSave", 720) + "\nsleep 0.5\n";
    const Json d = InWindow("click " + At(home, "buttonSegment", 720) + "\nsleep 2\n" +
                            "key Right Right shift+Right\nsleep 0.3\n" + openSave +
                            "typed Desk\nkey BackSpace\ntyped k\nkey Return\nsleep 0.8\nkey Return\nsleep 0.3\n" +
                            openSave + "typed Box\nkey Return\nsleep 0.8\n" +
                            openSave + "key BackSpace Return\nsleep 0.3\n" +
                            "key Escape\nsleep 0.5\nkey Escape\nsleep 0.5\n" +
                            "click " + At(home, "buttonSettings", 720) + "\nsleep 0.5\nkey Escape\nsleep 0.5\n" +
                            "click " + At(home, "buttonSavedResults", 720) + "\nsleep 0.8\nkey Escape\nsleep 0.8\n" +
                            "key ctrl+q");
    ASSERT_TRUE(d.contains("statics"));
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
    EXPECT_EQ(d["statics"]["MainController"]["savewindowIsOpen"], false);
    EXPECT_FALSE(Active(d, "ShellPages/SettingsPage"));
    EXPECT_EQ(d["components"]["Mode2Controller"]["panelXTo"].get<float>(), 400.0f * 2 / 3 + 12);
    // 278.67 px at 96 dpi: 7.37 cm.
    ASSERT_EQ(d["prefs"]["savres_c"]["value"], 2);
    for (const auto& [key, name] : {std::pair{"savres_id0", "Desk"}, {"savres_id1", "Box"}}) {
        const std::string record = d["prefs"][key]["value"];
        EXPECT_NE(record.find(std::string("\"name\":\"") + name + "\""), std::string::npos) << record;
        EXPECT_NE(record.find("7.37"), std::string::npos) << record;
    }
    std::vector<std::string> toasts;
    for (const Json& t : d["toasts"]) toasts.push_back(t["text"]);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Result saved: Desk 7.37", "Result saved: Box 7.37",
                                                "Type a name to save the result"}));
}

// The rating dialog's feedback box takes real key events, and the mail carries them.
TEST_F(WindowE2e, WindowOnDisplayFeedbackFieldTypedWithKeyEvents) {
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json settings = Twin("{\"frames\": 3}\n{\"press\": \"buttonSettings\"}\n{\"frames\": 30}\n", 400, 720);
    const Json rating = Twin("{\"frames\": 3}\n{\"press\": \"buttonSettings\"}\n{\"frames\": 30}\n"
                             "{\"press\": \"buttonRateUs\"}\n{\"frames\": 60}\n",
                             400, 720);
    const Json feedback = Twin("{\"frames\": 3}\n{\"press\": \"buttonSettings\"}\n{\"frames\": 30}\n"
                               "{\"press\": \"buttonRateUs\"}\n{\"frames\": 60}\n{\"press\": \"buttonNo\"}\n{\"frames\": 60}\n",
                               400, 720);
    const Json d = InWindow("click " + At(home, "buttonSettings", 720) + "\n" + "click " +
                            At(settings, "buttonRateUs", 720) + "\nsleep 1\n" + "click " + At(rating, "buttonNo", 720) +
                            "\nsleep 1\n" + "click " + At(feedback, "helpUsInputField", 720) + "\n" +
                            "typed 'Hi there'\nkey BackSpace Home Delete\ntyped h\n" +
                            "click " + At(feedback, "buttonSend", 720) + "\nsleep 0.5\nkey ctrl+q");
    ASSERT_TRUE(d.contains("mails"));
    ASSERT_EQ(d["mails"].size(), 1u);
    EXPECT_EQ(d["mails"][0]["body"].get<std::string>().rfind("hi ther \n", 0), 0u) << d["mails"][0]["body"];
}

// Without a way to send mail (the desktop's composer says "no method available"), Send keeps
// the dialog and the typed text, says so with the address, and Copy puts the mail on the
// clipboard.
TEST_F(WindowE2e, WindowOnDisplayFeedbackKeptWhenTheMailCannotBeHandedOver) {
    std::ofstream(dir / "settings.json") << R"({"TEST_skipStartScreens": true, "supportEmail": "help@example.org"})";
    std::ofstream(dir / "bin" / "xdg-email") << "#!/bin/sh\necho 'xdg-email: no method available' >&2\nexit 3\n";
    const std::string prefix = "{\"frames\": 3}\n{\"press\": \"buttonSettings\"}\n{\"frames\": 30}\n";
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json settings = Twin(prefix, 400, 720);
    const Json rating = Twin(prefix + "{\"press\": \"buttonRateUs\"}\n{\"frames\": 60}\n", 400, 720);
    const Json feedback =
        Twin(prefix + "{\"press\": \"buttonRateUs\"}\n{\"frames\": 60}\n{\"press\": \"buttonNo\"}\n{\"frames\": 60}\n", 400, 720);
    // The copy button comes with the failure, beside where Send was: 74 right and 40 down.
    std::istringstream send(At(feedback, "buttonSend", 720));
    int sendX = 0, sendY = 0;
    send >> sendX >> sendY;
    const std::string copy = std::to_string(sendX + 74) + " " + std::to_string(sendY + 40);
    const Json d = InWindow("click " + At(home, "buttonSettings", 720) + "\nclick " + At(settings, "buttonRateUs", 720) +
                            "\nsleep 1\nclick " + At(rating, "buttonNo", 720) + "\nsleep 1\nclick " +
                            At(feedback, "helpUsInputField", 720) + "\ntyped 'Two mm short'\nclick " +
                            At(feedback, "buttonSend", 720) + "\nsleep 1\nclick " +
                            copy + "\nsleep 0.5\nkey ctrl+q");
    ASSERT_TRUE(d.contains("components"));
    EXPECT_EQ(d["components"]["RateDialogCustom"]["isClosed"], false);
    std::string status, typed;
    for (const Json& n : d["nodes"]) {
        const std::string path = n["path"];
        if (path.ends_with("/mailStatus") && n["activeInHierarchy"].get<bool>()) status = n.value("text", "");
        if (path.ends_with("/helpUsInputField/text")) typed = n.value("text", "");
    }
    EXPECT_NE(status.find("help@example.org"), std::string::npos) << status;
    EXPECT_EQ(typed, "Two mm short");
    ASSERT_TRUE(d.contains("clipboard"));
    EXPECT_EQ(d["clipboard"].get<std::string>().rfind("To: help@example.org\nSubject: ", 0), 0u) << d["clipboard"];
    EXPECT_NE(d["clipboard"].get<std::string>().find("\n\nTwo mm short \n"), std::string::npos) << d["clipboard"];
}

// The saved results scroll with the real wheel, a row a step, and a page with PageDown.
TEST_F(WindowE2e, WindowOnDisplaySavedResultsScrollWithTheWheelAndPageDown) {
    std::string saves = "{\"frames\": 3}\n";
    for (int i = 0; i < 30; ++i)
        saves += "{\"call\": \"SaveControllerScript.SaveRulerResult\", \"args\": [\"r" + std::to_string(i) + "\", \"1.00\", false]}\n";
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json page = Twin(saves + "{\"call\": \"SavedResultsPageScript.Open\"}\n{\"frames\": 60}\n", 400, 720);
    fs::copy(dir / "data", dir / "wdata", fs::copy_options::recursive);  // the window opens on these results
    float view = 0;
    for (const Json& n : page["nodes"])
        if (n["path"].get<std::string>().ends_with("/scrollView")) view = n["rect"][3].get<float>();
    ASSERT_GT(view, 0);
    const Json d = InWindow("click " + At(home, "buttonSavedResults", 720) + "\nsleep 1\n" +
                            "xdotool mousemove --window $W " + At(page, "scrollView", 720) +
                            "\nsleep 0.3\nxdotool click --repeat 10 --delay 30 5\nsleep 0.5\nkey Next\nsleep 0.5\nkey ctrl+q");
    ASSERT_TRUE(d.contains("components"));
    // Ten rows of 76 at scale 1, then the viewport's height.
    EXPECT_NEAR(d["components"]["ScrollList"]["offset"].get<float>(), 10 * 76 + view, 0.01);
}

// In a window the scale runs to the screen's edge, however wide (past the phone's fifty
// numbers), and a number that would be cut there is not drawn: each one shown fits whole.
TEST_F(WindowE2e, WindowOnDisplayScaleRunsToTheEdgeWithOnlyWholeNumbers) {
    for (const auto& [w, h, dpi] : {std::tuple{3800, 500, 96}, std::tuple{600, 1080, 144}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(dpi) + " dpi");
        const Json d = InWindow("sleep 0.5\nkey ctrl+q", w, h, "--dpi " + std::to_string(dpi));
        ASSERT_TRUE(d.contains("nodes"));
        const float cm = static_cast<float>(dpi) / 2.54f;
        int shown = 0, last = 0;
        float ticksTo = 0;
        for (const Json& n : d["nodes"]) {
            const std::string path = n["path"];
            const Json& r = n["rect"];
            if (path.find("numbersTopDarkParent/linesTopDark") != std::string::npos)
                ticksTo = std::max(ticksTo, r[0].get<float>() + r[2].get<float>());
            if (path.find("numbersTopDarkParent/Number") == std::string::npos || !n["activeInHierarchy"].get<bool>()) continue;
            ++shown;
            last = std::max(last, std::stoi(n["text"].get<std::string>()));
        }
        // Every whole centimetre on the screen has its number, but the one at the edge, whose
        // right half would be cut.
        const int wholeCm = static_cast<int>(static_cast<float>(w) / cm);
        EXPECT_GE(last, wholeCm - 1);
        EXPECT_LE(last, wholeCm);
        EXPECT_EQ(shown, last);
        EXPECT_GE(ticksTo, static_cast<float>(w));
    }
}

// The first run's introduction with the real keyboard: Space turns a page, and Right and
// Return pressed together turn the last and end it. (Escape then closes the interstitial
// the end may show.)
TEST_F(WindowE2e, WindowOnDisplayIntroductionTakesTheForwardKeys) {
    std::ofstream(dir / "settings.json") << "{}";
    const Json d = InWindow("sleep 1\nkey space\nsleep 1.5\nkey Right Return\nsleep 2\nkey Escape\nsleep 0.5\nkey ctrl+q");
    ASSERT_TRUE(d.contains("prefs"));
    EXPECT_FALSE(d["components"].contains("OnboardingControlScript"));
    EXPECT_EQ(d["prefs"]["onboarding done"]["value"], 1);
}

// After a resize the page is laid out for the new size, and a measuring mode opened then
// keeps its white top scale on the dark one.
TEST_F(WindowE2e, WindowOnDisplayResizeThenOpenAMode) {
    const Json resized = Twin("{\"frames\": 3}\n", 720, 480);
    const Json d = InWindow("xdotool windowsize --sync $W 720 480\nsleep 1.5\nclick " + At(resized, "buttonSegment", 480) +
                                "\nsleep 2\nkey ctrl+q",
                            400, 720);
    ASSERT_TRUE(d.contains("statics"));
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 2);
    Json white, dark;
    for (const Json& n : d["nodes"]) {
        const std::string path = n["path"];
        if (path.ends_with("numbersTopWhiteParent")) white = n;
        if (path.ends_with("numbersTopDarkParent")) dark = n;
    }
    ASSERT_FALSE(white.is_null());
    EXPECT_NE(white["path"].get<std::string>().find("mode2PanelMaskContain"), std::string::npos);
    EXPECT_FLOAT_EQ(white["rect"][1].get<float>(), 480);
    EXPECT_FLOAT_EQ(white["rect"][0].get<float>(), dark["rect"][0].get<float>());
    EXPECT_FLOAT_EQ(d["components"]["Mode2Controller"]["panelXToTarget"].get<float>(), 480);  // two thirds of 720
}

// One click closes an ad, and the next click reaches the page under it. The ad opens on
// entering a mode; by the time of the click nothing moves, so the window sleeps between
// events and must finish the click it took without waiting for another event: the closed
// ad's interval then counts again while nothing else happens.
TEST_F(WindowE2e, WindowOnDisplayOneClickClosesAnAd) {
    std::ofstream(dir / "remote.json") << R"({"values": {"repeatableAdInterval": 5}, "fetchDelay": 0})";
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json mode = Twin("{\"frames\": 3}\n{\"call\": \"MainController.SetMode\", \"args\": [2]}\n{\"wait\": 2}\n", 400, 720);
    // The close control: the top-right corner, 12 % of the shorter side with a 4 % margin.
    const std::string close = std::to_string(400 - 16 - 24) + " " + std::to_string(16 + 24);
    // The pointer rests before each click, and no focus request comes near them: any event
    // after the click would wake the loop and hide a click left waiting.
    const Json d = InWindow("sleep 6\nclick " + At(home, "buttonSegment", 720) + "\nsleep 1\n" +
                                "xdotool mousemove --window $W " + close + "\nsleep 1\nxdotool click 1\nsleep 3\n" +
                                "xdotool mousemove --window $W " + At(mode, "mode2TrAdapt/buttonClose", 720) +
                                "\nsleep 0.3\nxdotool click 1\nsleep 1\nkey ctrl+q",
                            400, 720, "--remote-config remote.json");
    ASSERT_TRUE(d.contains("ads"));
    std::vector<std::string> log;
    for (const Json& line : d["ads"]["log"]) log.push_back(line["text"]);
    EXPECT_EQ(std::count(log.begin(), log.end(), "[InterstitialAd] TryToShow. success: true"), 1) << d["ads"]["log"];
    const auto reload = std::find(std::find(log.begin(), log.end(), "[InterstitialAd] TryToShow. success: true"),
                                  log.end(), "[SimpleRepeatableAd] tryToLoad");
    EXPECT_NE(std::find(reload, log.end(), "[SimpleRepeatableAd] currentTimeSec 2 \\ 5"), log.end()) << d["ads"]["log"];
    EXPECT_TRUE(d["ads"]["network"]["openAd"].is_null());
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
}

// A window system that keeps no copy of a covered window: uncovering it asks for its pixels
// again (an expose), and a resize gives it a new, empty surface. Both are drawn whole. The
// window's pixels are read back from the X server.
TEST_F(WindowE2e, WindowOnDisplayRepaintsWhenUncoveredAndResized) {
    if (std::system("command -v xwd >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xwd (x11-apps)";
    std::ofstream(dir / "cover.json") << "{}";  // the cover opens on its introduction: other pixels
    const Json save = Twin("{\"frames\": 3}\n{\"call\": \"MainController.SetMode\", \"args\": [2]}\n{\"wait\": 2}\n"
                           "{\"press\": \"buttonSave\"}\n{\"frames\": 60}\n",
                           400, 720);
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    // Another window over it, then gone: 400 x 720, centred like this one.
    const std::string cover =
        Quote(binary) + " --screen 400x720 --dpi 96 --data-dir cdata --settings cover.json 2>/dev/null &\ncover=$!\n"
        "timeout 20 xdotool search --sync --onlyvisible --pid $cover --name '^Ruler$' >/dev/null\nsleep 1\n"
        "kill $cover; wait $cover || true\nsleep 1\n";
    const Json d = InWindow(
        "xwd -silent -id $W >before.xwd\n" + cover + "xwd -silent -id $W >uncovered.xwd\n"
        "key F11\nsleep 1\nkey F11\nsleep 1\nclick " + At(home, "buttonSegment", 720) + "\nsleep 2\nclick " +
            At(save, "buttonSave", 720) + "\nsleep 1\n"
            "xdotool windowsize --sync $W 700 900\nsleep 1.5\nxwd -silent -id $W >grown.xwd\n" + cover +
            "xwd -silent -id $W >redrawn.xwd\nkey Escape\nsleep 0.5\nkey ctrl+q",
        400, 720);
    ASSERT_TRUE(d.contains("statics"));
    const ServerPixels before = ReadXwd(e2e::ReadText(dir / "before.xwd"));
    const ServerPixels uncovered = ReadXwd(e2e::ReadText(dir / "uncovered.xwd"));
    ASSERT_EQ(before.width, 400);
    ASSERT_EQ(uncovered.rgb.size(), before.rgb.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < before.rgb.size(); ++i) differ += before.rgb[i] != uncovered.rgb[i];
    EXPECT_LT(differ, before.rgb.size() / 200) << differ << " of " << before.rgb.size() << " pixels changed";
    // Grown with the save window open, after full screen on and off: already what a whole
    // redraw (the next uncovering) shows.
    const ServerPixels grown = ReadXwd(e2e::ReadText(dir / "grown.xwd"));
    const ServerPixels redrawn = ReadXwd(e2e::ReadText(dir / "redrawn.xwd"));
    ASSERT_EQ(grown.width, 700);
    ASSERT_EQ(redrawn.rgb.size(), grown.rgb.size());
    differ = 0;
    for (std::size_t i = 0; i < grown.rgb.size(); ++i) differ += grown.rgb[i] != redrawn.rgb[i];
    EXPECT_LT(differ, grown.rgb.size() / 200) << differ << " of " << grown.rgb.size() << " pixels unpainted";
}

}  // namespace

// Once the first frame is up the window asks the desktop's settings portal for its preferred
// look (here a stand-in `gdbus` answering as the portal does) and draws in it: dark for a dark
// colour scheme, high contrast when more contrast is asked for; a stored choice wins.
TEST_F(WindowE2e, WindowOnDisplayTakesTheDesktopsPreferredLook) {
    struct Case {
        int scheme, contrast;
        const char* stored;  // the stored `theme` choice, or nullptr
        std::array<float, 3> ink;
    } cases[] = {
        {1, 0, nullptr, {0xE8 / 255.0f, 0xEA / 255.0f, 0xED / 255.0f}},  // dark
        {1, 1, nullptr, {1, 1, 1}},                                        // high contrast
        {1, 0, "light", {0.118f, 0.137f, 0.157f}},                         // the user chose light
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "bin" / "gdbus") << "#!/bin/sh\ncase \"$*\" in\n  *color-scheme*) echo '(<<uint32 "
                                               << c.scheme << ">>,)' ;;\n  *contrast*) echo '(<<uint32 " << c.contrast
                                               << ">>,)' ;;\nesac\n";
        chmod((dir / "bin" / "gdbus").c_str(), 0755);
        fs::remove_all(dir / "wdata");
        if (c.stored) {
            fs::create_directories(dir / "wdata");
            ASSERT_EQ(Run(e2e::Step({{"frames", 1}}), {"--data-dir", "wdata"}).status, 0);
            e2e::Sql(dir / "wdata" / "prefs.sqlite3",
                     std::string("INSERT OR REPLACE INTO prefs VALUES ('theme', 2, NULL, NULL, '") + c.stored + "')");
        }
        const Json d = InWindow("sleep 1.5\nkey ctrl+q", 400, 720, "",
                                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent GTK_THEME=");
        const Json label = Node(d, "CanvasUI/mode1AdaptPanel/modeButtons/buttonSegment/label");
        ASSERT_TRUE(label.is_object()) << c.scheme << c.contrast;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(label["color"][i].get<float>(), c.ink[i], 0.002) << c.scheme << c.contrast;
    }
}
