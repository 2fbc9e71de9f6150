// The on-screen strip as a real window on a display (CI runs these under Xvfb), beside the
// app's own main window as a second X client, driven through xdotool: it stays above the
// other client, moves by keys exactly one and ten pixels, reads the pointer in cm and px
// wherever the pointer is, and Ctrl+C puts the reading on the X clipboard (read back with
// xclip). Stacking order is the window manager's to keep: where openbox is installed the
// test runs it when the display has no manager, and reads the stacking list; with no window
// manager at all it checks the strip's request to stay above instead. Without a display,
// xdotool or xclip the test skips.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/e2e_support.h"
#include "platform/world/prefs.h"

namespace {
using e2e::Json;
using e2e::Quote;

class OverlayWindowE2e : public e2e::AppRun {
protected:
    void SetUp() override {
        AppRun::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        for (const char* tool : {"xdotool", "xclip", "xprop"})
            if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
                GTEST_SKIP() << "no " << tool;
        std::ofstream(dir / "settings.json") << R"({"TEST_skipStartScreens": true})";
    }

    // Runs the shell lines of `body` with the strip open ($S its window, $sx/$sy its
    // corner) and the main window open ($M); "name=value" lines it prints come back.
    std::map<std::string, std::string> WithStrip(const std::string& body) {
        std::ofstream(dir / "strip.sh")
            << "set -e\ncd " << Quote(dir.string()) << "\nexport LANG=C LC_ALL= LANGUAGE= TZ=UTC\n"
            << "wm=''\n"
            // A window manager keeps the stacking order; start one where none runs.
            << "if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && command -v openbox "
               ">/dev/null; then openbox >wm.log 2>&1 & wm=$!; sleep 1; fi\n"
            << "echo manager=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -c 'window id' || true)\n"
            << Quote(binary) << " --screen 400x300 --dpi 96 --data-dir mdata --settings settings.json 2>main.err &\n"
            << "mpid=$!\n"
            << Quote(binary) << " --overlay --dpi 96 --data-dir sdata --exit-dump exit.json 2>strip.err &\n"
            << "spid=$!\n"
            << "cleanup() { kill $mpid $spid 2>/dev/null || true; [ -n \"$wm\" ] && kill $wm 2>/dev/null || true; }\n"
            << "trap cleanup EXIT\n"
            << "timeout 20 xdotool search --sync --onlyvisible --pid $mpid --name '^Ruler$' >/dev/null\n"
            << "timeout 20 xdotool search --sync --onlyvisible --pid $spid --name '^Ruler overlay$' >/dev/null\n"
            << "sleep 1\nM=$(xdotool search --onlyvisible --pid $mpid --name '^Ruler$' | tail -1)\n"
            << "S=$(xdotool search --onlyvisible --pid $spid --name '^Ruler overlay$' | tail -1)\n"
            << "corner() { eval $(xdotool getwindowgeometry --shell $S); sx=$X; sy=$Y; }\n"
            << "key() { xdotool windowactivate --sync $S 2>/dev/null || xdotool windowfocus --sync $S; xdotool key \"$@\"; "
               "sleep 0.4; }\n"
            << "corner\n"
            << body << "\n"
            << "key Escape\nfor i in $(seq 50); do kill -0 $spid 2>/dev/null || break; sleep 0.1; done\n"
            << "kill -0 $spid 2>/dev/null && { echo 'the strip did not close'; exit 1; }\nexit 0\n";
        const int raw = std::system((e2e::OneWindowAtATime() + "timeout 90 bash " + Quote((dir / "strip.sh").string()) +
                                     " >" + Quote((dir / "strip.out").string()) + " 2>&1")
                                        .c_str());
        const std::string out = e2e::ReadText(dir / "strip.out");
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out << e2e::ReadText(dir / "strip.err");
        std::map<std::string, std::string> values;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        return values;
    }
};

TEST_F(OverlayWindowE2e, WindowOnDisplayStripStaysAboveMovesByKeysAndCopiesTheReading) {
    auto v = WithStrip(
        // The other client is raised and given the focus; the strip must still be above it.
        "xdotool windowactivate --sync $M 2>/dev/null || xdotool windowraise $M\nsleep 0.5\n"
        "echo stacking=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //')\n"
        "printf 'strip=0x%x\\nmain=0x%x\\n' $S $M\n"
        "echo state=$(xprop -id $S _NET_WM_STATE)\n"
        "echo start=$sx,$sy\nkey Right\ncorner\necho one=$sx,$sy\n"
        "key shift+Down\ncorner\necho ten=$sx,$sy\n"
        // 100 px right of zero and inside the strip, then over the main window (no events
        // reach the strip there): the reading follows the pointer both times.
        "xdotool mousemove $((sx + 100)) $((sy + 10))\nsleep 0.4\nkey ctrl+c\necho cm=$(xclip -o -selection clipboard)\n"
        "key u u\nxdotool mousemove $((sx + 37)) $((sy + 200))\nsleep 0.4\nkey ctrl+c\n"
        "echo px=$(xclip -o -selection clipboard)\n");
    if (HasFatalFailure()) return;
    ASSERT_NE(v["start"].find(','), std::string::npos) << v["start"];
    const int x = std::stoi(v["start"]), y = std::stoi(v["start"].substr(v["start"].find(',') + 1));
    EXPECT_EQ(v["one"], std::to_string(x + 1) + "," + std::to_string(y));
    EXPECT_EQ(v["ten"], std::to_string(x + 1) + "," + std::to_string(y + 10));
    EXPECT_EQ(v["cm"], "2.65 cm");  // 100 px at 96 / 2.54 px a centimetre
    EXPECT_EQ(v["px"], "37 px");
    if (v["manager"] == "1") {
        // The stacking list runs bottom to top: the strip after the other client.
        const std::string& stack = v["stacking"];
        auto at = [&](const std::string& id) { return stack.find(id); };
        ASSERT_NE(at(v["strip"]), std::string::npos) << stack;
        ASSERT_NE(at(v["main"]), std::string::npos) << stack;
        EXPECT_GT(at(v["strip"]), at(v["main"])) << stack;
    } else {
        std::printf("no window manager on this display: checked the strip's request to stay above\n");
    }
    EXPECT_NE(v["state"].find("_NET_WM_STATE_ABOVE"), std::string::npos) << v["state"];
    const Json d = Json::parse(e2e::ReadText(dir / "exit.json"));
    EXPECT_EQ(d["overlay"]["x"], x + 1);
    EXPECT_EQ(d["overlay"]["y"], y + 10);
    EXPECT_EQ(d["overlay"]["unit"], "px");
    EXPECT_EQ(d["overlay"]["keptOnTop"], true);
}

// Shift shows the loupe: the screen's pixels around the pointer, four times their size. The
// pointer is over the other client's ruler ticks (a pixel off shows as other pixels); a screenshot of
// the whole screen has each of those pixels again as a 4 x 4 block in the loupe, except
// where the loupe's own ticks and pointer frame lie over it.
TEST_F(OverlayWindowE2e, WindowOnDisplayLoupeShowsTheScreenPixelsUnderThePointer) {
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no import (imagemagick)";
    WithStrip("xdotool windowmove --sync $M 0 0 2>/dev/null || xdotool windowmove $M 0 0\nsleep 0.5\n"
              "eval $(xdotool getwindowgeometry --shell $M)\nxdotool mousemove $((X + 120)) $((Y + 9))\n"
              "xdotool windowactivate --sync $S 2>/dev/null || xdotool windowfocus --sync $S\n"
              "xdotool keydown shift\nsleep 0.8\nimport -window root screen.png\nxdotool keyup shift\nsleep 0.3\n");
    if (HasFatalFailure()) return;
    const Json loupe = Json::parse(e2e::ReadText(dir / "exit.json"))["overlay"]["loupe"];
    ASSERT_EQ(loupe["captured"], true) << loupe;
    const Json& src = loupe["source"];
    const Json& drawn = loupe["drawn"];
    ASSERT_EQ(drawn[2].get<int>(), 4 * src[2].get<int>()) << loupe;
    SDL_Surface* raw = IMG_Load((dir / "screen.png").c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4) &
               0xffffffu;
    };
    int same = 0, cells = 0;
    std::set<Uint32> colours;
    for (int y = 0; y < src[3].get<int>(); ++y)
        for (int x = 0; x < src[2].get<int>(); ++x) {
            const Uint32 original = at(src[0].get<int>() + x, src[1].get<int>() + y);
            colours.insert(original);
            const int bx = drawn[0].get<int>() + 4 * x, by = drawn[1].get<int>() + 4 * y;
            // Every pixel of the block, so a loupe drawn off by one pixel fails.
            bool block = true;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) block = block && at(bx + dx, by + dy) == original;
            same += block;
            ++cells;
        }
    SDL_FreeSurface(shot);
    std::printf("loupe: %d of %d blocks match the screen; %zu colours under it\n", same, cells, colours.size());
    EXPECT_GE(colours.size(), 3u) << "the pointer was over a plain area: the check would prove nothing";
    EXPECT_GE(same * 10, cells * 9) << same << " of " << cells << " blocks match the screen";
}

// A window the strip lay over is drawn again whole when the strip moves off it: the window
// system drops the pixels it covered, and showing only what changed would leave the strip's
// image behind.
TEST_F(OverlayWindowE2e, WindowOnDisplayAWindowTheStripLeavesIsDrawnAgain) {
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no import (imagemagick)";
    // The other client below the strip, clear of it; the strip then moves down over it and
    // back up to where it was.
    WithStrip("xdotool windowmove --sync $M 0 $((sy + 90)) 2>/dev/null || xdotool windowmove $M 0 $((sy + 90))\n"
              "sleep 0.8\nimport -window $M before.png\n"
              "xdotool windowactivate --sync $S 2>/dev/null || xdotool windowfocus --sync $S\n"
              "for i in $(seq 20); do xdotool key shift+Down; done\nsleep 0.3\n"
              "for i in $(seq 20); do xdotool key shift+Up; done\nsleep 0.8\nimport -window $M after.png\n");
    if (HasFatalFailure()) return;
    auto load = [&](const char* name) {
        SDL_Surface* raw = IMG_Load((dir / name).c_str());
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        return s;
    };
    SDL_Surface* before = load("before.png");
    SDL_Surface* after = load("after.png");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(before->w, after->w);
    ASSERT_EQ(before->h, after->h);
    int differ = 0;
    for (int y = 0; y < before->h; ++y)
        for (int x = 0; x < before->w; ++x) {
            const auto px = [&](SDL_Surface* s) {
                return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
            };
            differ += px(before) != px(after);
        }
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
    EXPECT_EQ(differ, 0) << "pixels of the window still show the strip that left it";
}

// The home page's control starts the strip as a process of its own on the same store: what
// the strip does there is what the main window's next run finds stored.
TEST_F(OverlayWindowE2e, WindowOnDisplayHomePageControlOpensTheStripOnTheSameStore) {
    std::ofstream(dir / "home.sh")
        << "set -e\ncd " << Quote(dir.string()) << "\nexport LANG=C LC_ALL= LANGUAGE= TZ=UTC\n"
        << "main() { " << Quote(binary)
        << " --screen 400x720 --dpi 96 --data-dir data --settings settings.json --exit-dump exit.json 2>main.err & "
           "mpid=$!; timeout 20 xdotool search --sync --onlyvisible --pid $mpid --name '^Ruler$' >/dev/null; sleep 1; "
           "M=$(xdotool search --onlyvisible --pid $mpid --name '^Ruler$' | tail -1); }\n"
        << "quit() { xdotool windowactivate --sync $M 2>/dev/null || xdotool windowfocus --sync $M; xdotool key ctrl+q; "
           "wait $mpid; }\n"
        // Where the control is, from the window's own state.
        << "main\nquit\n"
        << "rect=$(jq -r '.nodes[] | select(.path | endswith(\"/buttonOverlay\")) | .rect | map(floor) | join(\" \")' "
           "exit.json)\n"
        << "set -- $rect\nmain\nxdotool mousemove --window $M $(($1 + $3 / 2)) $((720 - $2 - $4 / 2)) click 1\n"
        << "timeout 20 xdotool search --sync --onlyvisible --name '^Ruler overlay$' >/dev/null\nsleep 1\n"
        << "S=$(xdotool search --onlyvisible --name '^Ruler overlay$' | tail -1)\n"
        << "eval $(xdotool getwindowgeometry --shell $S)\necho start=$X\n"
        << "xdotool windowactivate --sync $S 2>/dev/null || xdotool windowfocus --sync $S\n"
        << "xdotool key Right\nsleep 0.4\nxdotool key Escape\n"
        << "for i in $(seq 50); do xdotool search --onlyvisible --name '^Ruler overlay$' >/dev/null || break; sleep 0.1; "
           "done\n"
        << "xdotool search --onlyvisible --name '^Ruler overlay$' >/dev/null && { echo 'the strip did not close'; exit 1; "
           "}\nquit\n";
    const int raw = std::system((e2e::OneWindowAtATime() + "timeout 90 bash " + Quote((dir / "home.sh").string()) +
                                 " >" + Quote((dir / "home.out").string()) + " 2>&1")
                                    .c_str());
    const std::string out = e2e::ReadText(dir / "home.out");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out << e2e::ReadText(dir / "main.err");
    const auto start = out.find("start=");
    ASSERT_NE(start, std::string::npos) << out;
    ASSERT_TRUE(ruler::platform::Prefs::Open(dir / "data"));
    EXPECT_EQ(ruler::platform::Prefs::GetInt("overlayStored"), 1);
    EXPECT_EQ(ruler::platform::Prefs::GetInt("overlayX"), std::stoi(out.substr(start + 6)) + 1);
    ruler::platform::Prefs::Close();
}

}  // namespace
