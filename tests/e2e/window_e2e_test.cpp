// The app in a real window on a display (CI runs these under Xvfb), driven by real input
// through xdotool: pointer clicks, typed text and keys, a resize. Where to click comes from
// a headless twin of the same screen at the window's interface scale; what happened comes
// from the state the window writes when it closes (--exit-dump). Without a display or
// xdotool the tests skip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {
using Json = nlohmann::json;
using e2e::Quote;
namespace fs = std::filesystem;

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
    Json InWindow(const std::string& input, int w = 400, int h = 720) {
        const std::string screen = std::to_string(w) + "x" + std::to_string(h);
        std::ofstream(dir / "window.sh")
            << "set -e\ncd " << Quote(dir.string()) << "\nexport PATH=" << Quote((dir / "bin").string())
            << ":$PATH LANG=C LC_ALL= LANGUAGE= TZ=UTC\n"
            << Quote(binary) << " --screen " << screen
            << " --dpi 96 --data-dir wdata --settings settings.json --exit-dump exit.json 2>window.err &\n"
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

// Arrow keys move the segment's edge by screen pixels, typed text names the result, Enter
// saves it, and Escape closes the save window, leaves the mode and closes the pages;
// Ctrl+Q quits with everything stored.
TEST_F(WindowE2e, WindowOnDisplayKeysSaveAndEscapeWithTheRealKeyboard) {
    const Json home = Twin("{\"frames\": 3}\n", 400, 720);
    const Json mode = Twin("{\"frames\": 3}\n{\"call\": \"MainController.SetMode\", \"args\": [2]}\n{\"wait\": 2}\n", 400, 720);
    const Json save = Twin("{\"frames\": 3}\n{\"call\": \"MainController.SetMode\", \"args\": [2]}\n{\"wait\": 2}\n"
                           "{\"press\": \"buttonSave\"}\n{\"frames\": 60}\n",
                           400, 720);
    const Json d = InWindow("click " + At(home, "buttonSegment", 720) + "\nsleep 2\n" +
                            "key Right Right shift+Right\nsleep 0.3\n" +
                            "click " + At(mode, "buttonSave", 720) + "\nsleep 0.5\n" +
                            "click " + At(save, "inputField_Name", 720) + "\n" +
                            "typed Desk\nkey BackSpace\ntyped k\n" +
                            "key Return\nsleep 0.3\nkey Escape\nsleep 0.5\nkey Escape\nsleep 0.5\n" +
                            "click " + At(home, "buttonSettings", 720) + "\nsleep 0.5\nkey Escape\nsleep 0.5\n" +
                            "click " + At(home, "buttonSavedResults", 720) + "\nsleep 0.8\nkey Escape\nsleep 0.8\n" +
                            "key ctrl+q");
    ASSERT_TRUE(d.contains("statics"));
    EXPECT_EQ(d["statics"]["MainController"]["currentMode"], 1);
    EXPECT_EQ(d["statics"]["MainController"]["savewindowIsOpen"], false);
    EXPECT_FALSE(Active(d, "ShellPages/SettingsPage"));
    EXPECT_EQ(d["components"]["Mode2Controller"]["panelXTo"].get<float>(), 400.0f * 2 / 3 + 12);
    // 278.67 px at 96 dpi: 7.37 cm.
    ASSERT_EQ(d["prefs"]["savres_c"]["value"], 1);
    EXPECT_NE(d["prefs"]["savres_id0"]["value"].get<std::string>().find("\"name\":\"Desk\""), std::string::npos)
        << d["prefs"]["savres_id0"];
    EXPECT_NE(d["prefs"]["savres_id0"]["value"].get<std::string>().find("7.37"), std::string::npos);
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

}  // namespace
