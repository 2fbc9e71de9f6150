// End to end: the real binary driven by scripts (determinism, frame accounting, presses, bad
// input), and RunMain in-process with probe components where the test must see each frame.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/harness/app_host.h"
#include "platform/harness/calls.h"
#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/input.h"
#include "platform/runtime/scene.h"
#include "platform/harness/script.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/state_writer.h"
#include "platform/drawing/text_input.h"
#include "platform/runtime/time.h"
#include "platform/harness/tour.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

using e2e::Quote;
using e2e::ReadText;

// The default of -1 lies outside the range of exit statuses, 0 to 255, so a run that gave no
// status cannot be taken for success or for a refusal with status 2.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets a fresh working directory; the binary runs inside it with TZ=UTC.
class HarnessE2e : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name together with the process id keeps tests that run in parallel processes
        // out of each other's folders.
        dir_ = fs::path(::testing::TempDir()) /
               ("harness_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left behind; removing a folder
        // that does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before a following Run starts the binary. An existing file of that name is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    // Builds one shell command, waits for it to end and collects its exit status and both output
    // streams through files in the test folder.
    RunResult Run(const std::vector<std::string>& args) {
        // Relative names in the arguments, such as "data" or "out.json", resolve inside the test
        // folder because of the cd; the && keeps the binary from starting anywhere else if the cd
        // fails.
        std::string cmd = "cd " + Quote(dir_.string()) + " && TZ=UTC " + Quote(RULER_BINARY);
        // A shell splits this line again, so each argument is quoted to arrive as one word.
        for (const auto& a : args) cmd += " " + Quote(a);
        // Redirection empties both files first, so they hold the output of the latest run alone.
        cmd += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        RunResult r;
        // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the check before it.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(dir_ / "stdout.txt");
        r.err = ReadText(dir_ / "stderr.txt");
        return r;
    }

    // Runs `script` headless with a fixed clock and a fresh data directory.
    RunResult RunScript(const std::string& script, std::vector<std::string> extra = {}) {
        Write("script.jsonl", script);
        // Saved state from an earlier call in the same test would change what the next run does,
        // so the data folder goes each time. Other files, such as settings.json, stay for the
        // following runs.
        fs::remove_all(dir_ / "data");
        // A dump left by an earlier run could be read as the result of one that wrote none; the
        // check for "no dump after a failed step" depends on this removal.
        fs::remove(dir_ / "out.json");
        std::vector<std::string> args = {"--headless", "--screen", "1080x2400", "--dpi", "400x402",
                                         "--data-dir", "data", "--clock", "2027-03-10T21:00:00",
                                         "--script", "script.jsonl", "--dump", "out.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    // Text that is not valid JSON makes the parser throw, which fails the test at this point
    // instead of comparing against nothing.
    Json Dump(const std::string& name = "out.json") { return Json::parse(ReadText(dir_ / name)); }

    fs::path dir_;
};

TEST_F(HarnessE2e, SameScriptSameDumpBytes) {
    // Mixes steps that run frames, a press, a drag and a direct call, with a dump between them, so
    // that both an intermediate and the final state are compared across two runs.
    const std::string script =
        "{\"frames\": 3}\n{\"press\": \"buttonSegment\"}\n{\"wait\": 0.5}\n"
        "{\"drag\": {\"id\": 0, \"from\": [100, 100], \"to\": [900, 1800], \"frames\": 7}}\n"
        "{\"call\": \"MainController.SetMode\", \"args\": [4]}\n{\"dump\": \"mid.json\"}\n{\"frames\": 2}\n";
    ASSERT_EQ(RunScript(script).status, 0);
    const std::string first = ReadText(dir_ / "out.json");
    const std::string firstMid = ReadText(dir_ / "mid.json");
    ASSERT_EQ(RunScript(script).status, 0);
    EXPECT_EQ(ReadText(dir_ / "out.json"), first);
    EXPECT_EQ(ReadText(dir_ / "mid.json"), firstMid);
    // Two frames lie between the dumps, so they have to differ. If they were equal, for instance
    // both empty, the comparisons above would prove nothing.
    EXPECT_NE(first, firstMid);
}

TEST_F(HarnessE2e, StepsAdvanceTheFramesTheyPromise) {
    struct Case {
        const char* script;
        int frames;
        double time;
    };
    // A frame lasts 1/60 s unless "dt" changes it, and a wait rounds up to whole frames: 0.51 s is
    // 30.6 frames, so 31 run and the time is 31/60 = 0.516667. Ten additions of 0.1 in doubles
    // stay just under 1, yet that wait must take 10 frames, not 11. A drag takes its move frames
    // plus one to begin and one to end: 4 give 6, and 0 give 2. The steps in the last case run no
    // frame.
    const Case cases[] = {
        {"", 0, 0},
        {"{\"frames\": 3}\n", 3, 0.05},
        {"{\"wait\": 2.0}\n", 120, 2},
        {"{\"wait\": 0.51}\n", 31, 0.516667},
        {"{\"dt\": 0.1}\n{\"wait\": 1}\n", 10, 1},
        {"{\"dt\": 0.7}\n{\"wait\": 1.4}\n", 2, 1.4},
        {"{\"drag\": {\"from\": [0, 0], \"to\": [10, 0], \"frames\": 4}}\n", 6, 0.1},
        {"{\"drag\": {\"from\": [0, 0], \"to\": [10, 0], \"frames\": 0}}\n", 2, 0.033333},
        {"{\"press\": \"buttonSettings\"}\n", 2, 0.033333},
        {"{\"touch\": [{\"id\": 0, \"x\": 1, \"y\": 1, \"phase\": \"began\"}]}\n", 1, 0.016667},
        {"{\"pointer\": {\"x\": 1, \"y\": 1, \"button\": \"down\"}}\n", 1, 0.016667},
        {"{\"key\": \"back\"}\n", 1, 0.016667},
        {"{\"call\": \"MainController.CloseMode\"}\n{\"accel\": [0, 1, 0]}\n{\"clock\": \"2030-01-01T00:00:00\"}\n"
         "{\"ads\": {\"close\": true}}\n{\"screenshot\": \"s.png\"}\n{\"dump\": \"d.json\"}\n",
         0, 0},
    };
    for (const Case& c : cases) {
        const RunResult r = RunScript(c.script);
        ASSERT_EQ(r.status, 0) << c.script << r.err;
        const Json d = Dump();
        EXPECT_EQ(d["frame"], c.frames) << c.script;
        // The expected times are rounded to six decimals, which puts them up to 0.0000005 away
        // from the exact multiples of the frame time; the tolerance covers that.
        EXPECT_NEAR(d["time"].get<double>(), c.time, 1e-6) << c.script;
    }
}

TEST_F(HarnessE2e, WithoutAScriptOneFrameRuns) {
    ASSERT_EQ(Run({"--headless", "--data-dir", "data", "--dump", "out.json"}).status, 0);
    EXPECT_EQ(Dump()["frame"], 1);
}

// The operations a script can reach are part of the interface: any change to them shows in
// review as a change to the checked-in list.
TEST_F(HarnessE2e, ListCallsMatchesTheCheckedInList) {
    const RunResult r = Run({"--list-calls"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole text is compared, so the order of the lines counts as well as the operations in
    // them.
    EXPECT_EQ(r.out, ReadText(fs::path(RULER_TEST_DIR) / ".." / "docs" / "script-calls.txt"))
        << "regenerate with: ruler --list-calls > docs/script-calls.txt";
}

// A result is the script's to see: a stdout line at the call and the dump's "returned" list,
// which a script calling only operations without results never gets.
TEST_F(HarnessE2e, ResultsOfCallsShowOnStdoutAndInTheDump) {
    // RunScript passes 400x402 as the density, whose mean is 401 dots per inch; divided by 2.54
    // that gives 157.87402 per centimetre. SetMode has no result, so six calls leave five lines.
    const RunResult r = RunScript(
        "{\"call\": \"ScreenDPIUtils.GetDPI\"}\n{\"call\": \"ScreenDPIUtils.GetDPC\"}\n{\"frames\": 2}\n"
        "{\"call\": \"LocalesAPI.GetValueFromKey\", \"args\": [\"ruler.cm\"]}\n"
        "{\"call\": \"LocalesAPI.GetIdFromKey\", \"args\": [\"no.such.key\"]}\n"
        "{\"call\": \"MainController.SetMode\", \"args\": [2]}\n"
        "{\"call\": \"SimpleRepeatableAd.IsCanShowRightNow\", \"args\": [true]}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "ScreenDPIUtils.GetDPI -> 401\nScreenDPIUtils.GetDPC -> 157.87402\n"
              "LocalesAPI.GetValueFromKey -> \"cm\"\nLocalesAPI.GetIdFromKey -> -1\n"
              "SimpleRepeatableAd.IsCanShowRightNow -> false\n");
    const Json returned = Dump()["returned"];
    // Stops here on a wrong size, since indexing a constant JSON array past its end is undefined.
    ASSERT_EQ(returned.size(), 5u) << returned;
    // Comparing the whole object also fixes the frame: the first two calls come before any frame
    // has run, the later ones after two.
    EXPECT_EQ(returned[0], (Json{{"frame", 0}, {"call", "ScreenDPIUtils.GetDPI"}, {"value", 401}}));
    EXPECT_EQ(returned[1]["value"], 157.87402);
    EXPECT_EQ(returned[2], (Json{{"frame", 2}, {"call", "LocalesAPI.GetValueFromKey"}, {"value", "cm"}}));
    EXPECT_EQ(returned[3]["value"], -1);
    EXPECT_EQ(returned[4]["value"], false);

    // The key is absent altogether, not an empty list, when no call gave a result.
    ASSERT_EQ(RunScript("{\"call\": \"MainController.SetMode\", \"args\": [2]}\n").status, 0);
    EXPECT_FALSE(Dump().contains("returned"));
}

// Operations that scripts reach only through their declarations: each one's effect shows
// in the dump.
TEST_F(HarnessE2e, DeclaredOperationsActWhenCalled) {
    // One file serves all the cases below, because RunScript clears just the data folder and
    // out.json between them.
    Write("settings.json", R"({"TEST_skipStartScreens": true})");
    // Each case pairs a call with a condition on the final dump. Several conditions search the
    // serialised text of a list, so they do not depend on the shape of its entries or on what else
    // is in it.
    struct Case {
        const char* calls;
        std::function<bool(const Json&)> holds;
    } cases[] = {
        {"{\"call\": \"AndroidToastControllerScript.ShowAndroidToast\", \"args\": [\"hello\"]}\n",
         [](const Json& d) { return d["toasts"].dump().find("hello") != std::string::npos; }},
        {"{\"call\": \"MailToPlugin.TryToSend\", \"args\": [\"a@b.c\", \"Subject\", \"Body\"]}\n",
         [](const Json& d) { return d["mails"].dump().find("Subject") != std::string::npos; }},
        {"{\"call\": \"LocalesAPI.Setlocale\", \"args\": [3]}\n",
         [](const Json& d) { return d["statics"]["LocalesAPI"]["currentLocale"] == 3; }},
        // One tick of the ads' warm-up more than the four frames ran (30 of them at start).
        {"{\"call\": \"ADSAPI.UpdateTick\", \"args\": [1.5]}\n",
         [](const Json& d) { return d["statics"]["ADSAPI"]["firstUpdates"] == 25; }},
        {"{\"call\": \"RulerCanvas.SetLinesSpriteInch\"}\n{\"call\": \"RulerCanvas.SetTopNumbersCount\", "
         "\"args\": [40]}\n",
         [](const Json& d) {
             const Json& rc = d["components"]["RulerCanvas"];
             return rc["linesSprite"] == "linesInch" && rc["numbersTopCount"] == 40;
         }},
        {"{\"call\": \"App.Event\", \"args\": [\"scripted_event\"]}\n",
         [](const Json& d) { return d["analytics"].dump().find("scripted_event") != std::string::npos; }},
    };
    // Three frames before the call let the scene start up, and one after it lets the effect pass
    // through an ordinary update before the dump. The tick count follows from that: 30 at the
    // start, less 4 frames and the 1 extra call, is 25.
    for (const Case& c : cases) {
        const RunResult r = RunScript(std::string("{\"frames\": 3}\n") + c.calls + "{\"frames\": 1}\n",
                                      {"--settings", "settings.json"});
        ASSERT_EQ(r.status, 0) << c.calls << r.err;
        EXPECT_TRUE(c.holds(Dump())) << c.calls;
    }
}

TEST_F(HarnessE2e, PressClicksTheButtonThroughTheHitTest) {
    // The expected number is the mode after the press. Mode 1 is the one the ruler is in at the
    // start, so the last two cases expect a return to it and no change from it.
    struct Case {
        const char* script;
        int mode;
    } cases[] = {
        {"{\"press\": \"buttonSegment\"}\n", 2},
        {"{\"press\": \"modeButtons/buttonTwoEdge\"}\n", 3},
        {"{\"press\": \"buttonTwoAxis/label\"}\n", 4},  // the label lies on the button
        {"{\"press\": \"buttonLevel\"}\n{\"press\": \"buttonClose\"}\n", 1},
        {"{\"press\": \"numbersTopDarkParent/Number2\"}\n", 1},  // no button there
    };
    // Past the splash and the introduction, which would take the presses.
    Write("settings.json", R"({"TEST_skipStartScreens": true})");
    for (const auto& c : cases) {
        // Status 0 is required even where the pressed node has no button under it: a press that
        // hits nothing is a valid step, unlike a press whose name matches no node, which stops
        // with status 2.
        ASSERT_EQ(RunScript(c.script, {"--settings", "settings.json"}).status, 0) << c.script;
        EXPECT_EQ(Dump()["statics"]["MainController"]["currentMode"], c.mode) << c.script;
    }
}

TEST_F(HarnessE2e, ClockFollowsVirtualTimeAndJumps) {
    // The run starts at 21:00:00, and 61 seconds of virtual time, 3660 frames, carry the clock
    // over a minute.
    ASSERT_EQ(RunScript("{\"wait\": 61}\n").status, 0);
    EXPECT_EQ(Dump()["clock"], "2027-03-10T21:01:01");
    // 2028 is a leap year, so 29 February is a valid date, and one second before midnight the next
    // day is 1 March. The wait counts on from the new time, not from the one given at the start.
    ASSERT_EQ(RunScript("{\"clock\": \"2028-02-29T23:59:59\"}\n{\"wait\": 1}\n").status, 0);
    EXPECT_EQ(Dump()["clock"], "2028-03-01T00:00:00");
}

TEST_F(HarnessE2e, ScreenshotAndDumpStepsWriteUnderShots) {
    // None of the folders out, a, b and c exists beforehand; the steps have to create them.
    ASSERT_EQ(RunScript("{\"frames\": 1}\n{\"screenshot\": \"a/b/shot.png\"}\n{\"dump\": \"c/state.json\"}\n",
                        {"--shots", "out"})
                  .status,
              0);
    // The first four bytes of a PNG file. For an empty text substr gives an empty string, so a
    // missing picture fails the comparison and does not throw.
    EXPECT_EQ(ReadText(dir_ / "out/a/b/shot.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(Dump("out/c/state.json")["frame"], 1);
}

TEST_F(HarnessE2e, TourShootsEveryScreenAndSaysWhere) {
    const RunResult r = Run({"--tour", "tour"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The tour prints one path per line, relative to the folder the binary ran in, so each can be
    // opened below dir_.
    std::istringstream lines(r.out);
    std::vector<std::string> paths;
    for (std::string line; std::getline(lines, line);) paths.push_back(line);
    // A lower bound lets pages be added without touching the test. It has to be an assertion, as
    // front() on an empty list is undefined.
    ASSERT_GE(paths.size(), 6u);
    EXPECT_EQ(paths.front(), "tour/01-plain-ruler.png");
    for (const auto& p : paths) EXPECT_EQ(ReadText(dir_ / p).substr(0, 4), "\x89PNG") << p;
}

TEST_F(HarnessE2e, BadInputStopsWithOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;  // replaces the whole command line when the script is empty
        const char* script;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--frobnicate"}, nullptr, "unknown option --frobnicate"},
        {{"--headless", "--dpi", "abc"}, nullptr, "--dpi"},
        // Densities no screen has: a blank screen or every control off it.
        {{"--headless", "--dpi", "1"}, nullptr, "from 20 to 2000"},
        {{"--headless", "--dpi", "5000"}, nullptr, "from 20 to 2000"},
        {{"--headless", "--dpi", "96x19.5"}, nullptr, "from 20 to 2000"},
        {{"--headless", "--screen", "0x0"}, nullptr, "--screen 0x0"},
        {{"--headless", "--screen", "-3x100"}, nullptr, "--screen"},
        {{"--headless", "--screen", "16385x100"}, nullptr, "--screen"},
        {{"--headless", "--lang", "99"}, nullptr, "--lang"},
        {{"--headless", "--script"}, nullptr, "--script needs a value"},
        {{"--headless", "--clock", "tomorrow"}, nullptr, "--clock"},
        {{"--headless", "--script", "missing.jsonl"}, nullptr, "missing.jsonl"},
        {{"--headless", "--settings", "missing.json"}, nullptr, "missing.json"},
        {{}, "{\"frames\": 1}\n{\"frames\": 2\n", "script line 2: not valid JSON"},
        {{}, "{\"frames\": 1}\n\n{\"teleport\": 1}\n", "script line 3: unknown step \"teleport\""},
        {{}, "{\"press\": \"noSuchButton\"}\n", "script line 1: press: no node matches \"noSuchButton\""},
        {{}, "{\"call\": \"MainController.Explode\"}\n", "script line 1: call: unknown operation \"MainController.Explode\""},
        {{}, "{\"call\": \"MainController.SetMode\", \"args\": [\"two\"]}\n",
         "script line 1: call MainController.SetMode: argument 1: expected a number"},
        {{}, "{\"call\": \"MainController.CloseMode\", \"on\": \"buttonSegment\"}\n", "script line 1: call MainController.CloseMode: no MainController"},
        {{}, "{\"type\": {\"node\": \"buttonSegment\", \"text\": \"x\"}}\n", "script line 1: type: no text input field"},
    };
    for (const Case& c : cases) {
        const RunResult r = c.script ? RunScript(c.script) : Run(c.args);
        // The args are empty in the script cases, so front() may be reached only when there is no
        // script.
        const std::string label = c.script ? c.script : c.args.front();
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << label << " -> " << r.err;
        // The first newline must also be the last character, which means exactly one line. The
        // check for empty text is needed because there find gives npos and size() - 1 wraps round
        // to the same value.
        EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << "one line: " << r.err;
        // The cases without a script pass no --dump, so the condition applies to the script cases
        // alone.
        EXPECT_FALSE(c.script && fs::exists(dir_ / "out.json")) << "no dump after a failed step: " << label;
    }
}

// The start-up probe reports each phase's time and memory and the memory at the first frame,
// and copies the memory map, where ICU's number formatting library is not yet loaded: the
// first screen shows no number, and the library comes with the first one.
TEST_F(HarnessE2e, StartupProbeReportsPhasesMemoryAndTheMap) {
    const std::string map = (dir_ / "smaps.txt").string();
    // The child process inherits these variables from the test process through the shell.
    setenv("RULER_STARTUP_PROBE", "1", 1);
    setenv("RULER_STARTUP_SMAPS", map.c_str(), 1);
    const RunResult r = Run({"--headless", "--screen", "1080x2400", "--dpi", "400x402", "--data-dir", "data"});
    // Taken away before the first assertion, because a failed ASSERT returns at once and would
    // leave the probe switched on for later tests in this process.
    unsetenv("RULER_STARTUP_PROBE");
    unsetenv("RULER_STARTUP_SMAPS");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"ruler: first frame rendered ", "ruler: start-up phases (ms): to main, options ",
                             "ruler: start-up phases (resident KiB added): to main, options ",
                             "ruler: memory at first frame (KiB): Rss "})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    const std::string mapText = ReadText(map);
    // Finding this library also shows that the map was written and lists the loaded libraries;
    // without that, the absence checked next would hold for an empty file as well.
    EXPECT_NE(mapText.find("libicuuc.so"), std::string::npos);  // text layout's part of ICU
    EXPECT_EQ(mapText.find("libicui18n.so"), std::string::npos);
}

TEST_F(HarnessE2e, HelpAndVersion) {
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each name is searched with two spaces before it and one after it, so a longer option that
    // merely begins with the same letters does not count as a match.
    for (const char* option : {"--headless", "--screen", "--dpi", "--ui-scale", "--data-dir", "--lang", "--clock",
                               "--settings", "--ads", "--remote-config", "--script", "--dump", "--shots", "--tour",
                               "--help", "--version"})
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("ruler ") + RULER_VERSION + "\n");
}

TEST_F(HarnessE2e, OptionsTakeTheirValueAfterAnEqualsSign) {
    Write("script.jsonl", "{\"frames\": 1}\n");
    ASSERT_EQ(Run({"--headless", "--screen=200x300", "--dpi=160", "--data-dir=data", "--script=script.jsonl",
                   "--dump=out.json"})
                  .status,
              0);
    const Json d = Dump();
    // A single number after --dpi sets the density as it stands.
    EXPECT_EQ(d["statics"]["RulerCanvas"]["dpi"], 160);
    // The nodes are a list, so the view is looked up by its path. Without this flag the test would
    // pass when no node had that path.
    bool found = false;
    for (const Json& n : d["nodes"])
        if (n["path"] == "RulerView") {
            found = true;
            EXPECT_EQ(n["rect"], Json::parse("[0, 0, 200, 300]"));
        }
    EXPECT_TRUE(found);
}

// In-process runs: probe components record what each frame shows them.
std::vector<std::string> frameLog;

// Whole numbers come out without a decimal point, so {10, 20} gives "10,20", the form used in the
// expected logs.
std::string Describe(Vec2 p) {
    std::ostringstream s;
    s << p.x << "," << p.y;
    return s.str();
}

// Writes one log line per frame: the input of that frame, a bar, then the acceleration. A frame
// without input gives " | 0,0,0", so the log also shows how many frames ran and when an input
// ended.
class InputProbe : public Component {
public:
    const char* ClassName() const override { return "InputProbe"; }

protected:
    void Start() override { frameLog.push_back("start at frame " + std::to_string(Time::FrameCount())); }
    void Update() override {
        // Indexed by the numeric value of the touch phase, so the order here has to follow that of
        // the enumeration.
        static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        std::string line;
        for (const Touch& t : Input::Touches())
            line += std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " + Describe(t.position);
        // The pointer is logged only in frames without a touch, which keeps a line to one kind of
        // position.
        if (Input::Touches().empty()) {
            const PointerState p = Input::Pointer();
            if (p.down || p.held || p.up)
                line += std::string("pointer") + (p.down ? " down" : "") + (p.held ? " held" : "") +
                        (p.up ? " up" : "") + " " + Describe(p.position);
        }
        if (Input::BackKeyDown()) line += "back";
        const Vec3 a = Input::Acceleration();
        // The z part is cut to a whole number, so the scripts here use whole values for it.
        line += " | " + Describe({a.x, a.y}) + "," + std::to_string(static_cast<int>(a.z));
        frameLog.push_back(line);
    }
};

// Records the calls it receives, with its node's path.
class Tagged : public Component {
public:
    const char* ClassName() const override { return "Tagged"; }
    void DumpState(StateWriter& w) const override { w.Field("calls", calls); }
    // Logs whether the component had started and the frame number, which shows the order of a
    // scripted call relative to the start of the scene.
    void Mark() {
        ++calls;
        frameLog.push_back("mark " + GetNode()->Path() + " started=" + std::to_string(HasStarted()) +
                           " frame=" + std::to_string(Time::FrameCount()));
    }
    int calls = 0;
};

// Being both a component and a text target makes it reachable by the "type" step, which looks for
// a text field on the named node.
class Field : public Component, public TextInputTarget {
public:
    const char* ClassName() const override { return "Field"; }
    void SetTextAsTyped(std::string text) override { frameLog.push_back("typed " + text); }
};

class InProcessE2e : public HarnessE2e {
protected:
    void SetUp() override {
        HarnessE2e::SetUp();
        // The log is a global that outlives each test, so lines from the previous one have to go.
        frameLog.clear();
        // Makes Tagged.Mark callable by name from a script; it must be declared before RunMain
        // reads one.
        ScriptSurface("Tagged").Op("Mark", &Tagged::Mark);
        app_.buildScene = [](Scene& scene) {
            scene.Root()->CreateChild("probe")->AddComponent<InputProbe>();
            Node* rows = scene.Root()->CreateChild("rows");
            Node* row1 = rows->CreateChild("Row1");
            row1->AddComponent<Tagged>();
            // Row1 comes first in the tree but is inactive, so a call without "on" has to pass
            // over it to reach Row2. It also stays unstarted, which the log shows as started=0.
            row1->SetActive(false);
            rows->CreateChild("Row2")->CreateChild("inner")->AddComponent<Tagged>();
            scene.Root()->CreateChild("form")->CreateChild("inputField_Name")->AddComponent<Field>();
        };
    }
    // The hooks, pages and ads handler are global to the process. Left in place, they would run in
    // the next test too.
    void TearDown() override {
        FrameHooks::Clear();
        Tour::Clear();
        ScriptHooks::SetAdsHandler(nullptr);
        HarnessE2e::TearDown();
    }

    // Runs the application inside the test process, so the probes can write to frameLog. There is
    // no change of folder here, hence the full paths.
    int RunInProcess(const std::string& script, std::vector<std::string> extra = {}) {
        Write("script.jsonl", script);
        std::vector<std::string> args = {"ruler", "--headless", "--data-dir", (dir_ / "data").string(),
                                         "--script", (dir_ / "script.jsonl").string()};
        // All arguments must be in place before the pointers are taken below, since growing the
        // vector can move the strings.
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return RunMain(static_cast<int>(argv.size()), argv.data(), app_);
    }

    AppDefinition app_;
};

TEST_F(InProcessE2e, InputHoldsForItsFramesOnly) {
    ASSERT_EQ(RunInProcess("{\"call\": \"Tagged.Mark\"}\n"
                           "{\"accel\": [0, -1, 0]}\n"
                           "{\"touch\": [{\"id\": 1, \"x\": 3, \"y\": 4, \"phase\": \"stationary\"}]}\n"
                           "{\"frames\": 1}\n"
                           "{\"drag\": {\"id\": 2, \"from\": [0, 0], \"to\": [30, 60], \"frames\": 3}}\n"
                           "{\"pointer\": {\"x\": 5, \"y\": 6, \"button\": \"down\"}}\n"
                           "{\"frames\": 1}\n"
                           "{\"key\": \"back\"}\n"
                           "{\"frames\": 1}\n"),
              0);
    // The drag of 3 frames moves by a third of (30, 60) each time: it begins at 0,0, passes 10,20
    // and 20,40, reaches 30,60 and ends there in a frame of its own. Acceleration stays once set,
    // while a touch, a pointer press and the back key last one frame, even without a release step.
    EXPECT_EQ(frameLog, (std::vector<std::string>{
                            "start at frame 0",
                            "mark rows/Row2/inner started=1 frame=0",  // start hooks ran before the first step
                            "1 stationary 3,4 | 0,-1,0",
                            " | 0,-1,0",
                            "2 began 0,0 | 0,-1,0",
                            "2 moved 10,20 | 0,-1,0",
                            "2 moved 20,40 | 0,-1,0",
                            "2 moved 30,60 | 0,-1,0",
                            "2 ended 30,60 | 0,-1,0",
                            "pointer down held 5,6 | 0,-1,0",
                            " | 0,-1,0",
                            "back | 0,-1,0",
                            " | 0,-1,0",
                        }));
}

TEST_F(InProcessE2e, CallsFindTheirInstanceAndTypeReachesTheField) {
    ASSERT_EQ(RunInProcess("{\"call\": \"Tagged.Mark\"}\n{\"call\": \"Tagged.Mark\", \"on\": \"Row1\"}\n"
                           "{\"call\": \"Tagged.Mark\", \"on\": \"rows/Row2\"}\n"
                           "{\"type\": {\"node\": \"form/inputField_Name\", \"text\": \"Desk\"}}\n"),
              0);
    // None of these steps runs a frame, so the log has no input lines and each mark reads frame 0.
    // The typed text arrives in one call, not letter by letter.
    EXPECT_EQ(frameLog, (std::vector<std::string>{"start at frame 0", "mark rows/Row2/inner started=1 frame=0",
                                                  "mark rows/Row1 started=0 frame=0",
                                                  "mark rows/Row2/inner started=1 frame=0", "typed Desk"}))
        << "no `on`: the first active instance; `on`: that node or below it, active or not";
}

TEST_F(InProcessE2e, FrameHooksRunBeforeTheSceneEachFrame) {
    // Six characters of the printed time are kept: 1/60 gives "0.0166" and 2/60 gives "0.0333".
    // The hook is thus given the time of the frame that is beginning.
    FrameHooks::AddWaitUntilDue([](double now) { frameLog.push_back("due " + std::to_string(now).substr(0, 6)); });
    FrameHooks::AddFrameStart([] { frameLog.push_back("frame start"); });
    ASSERT_EQ(RunInProcess("{\"frames\": 2}\n"), 0);
    // In each frame the waits come first, then the frame start hook, then the components' updates;
    // the components' Start has run before the first of them.
    EXPECT_EQ(frameLog, (std::vector<std::string>{"start at frame 0", "due 0.0166", "frame start", " | 0,0,0",
                                                  "due 0.0333", "frame start", " | 0,0,0"}));
}

TEST_F(InProcessE2e, AdsStepsReachTheAdNetwork) {
    ASSERT_EQ(RunInProcess("{\"ads\": {\"close\": true}}\n{\"ads\": {\"set\": {\"fill\": false}}}\n"), 0);
    ::testing::internal::CaptureStderr();
    // An EXPECT, not an ASSERT: the test must go on to the call that ends the capture of stderr.
    EXPECT_EQ(RunInProcess("{\"frames\": 1}\n{\"ads\": {\"bogus\": 1}}\n"), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix, so nothing may be printed before the message.
    EXPECT_EQ(err.rfind("ruler: script line 2: ads: unknown key", 0), 0u) << err;
}

TEST_F(InProcessE2e, TourShowsEachPageThenShootsIt) {
    Tour::AddPage("first", [](Scene&) { frameLog.push_back("show first"); });
    // The last argument is the number of frames to run between showing the page and its picture.
    // The first page leaves it out and gets two, as the log below shows.
    Tour::AddPage("second", [](Scene&) { frameLog.push_back("show second"); }, 1);
    // Calls RunMain directly, because RunInProcess would add a script.
    std::vector<std::string> args = {"ruler", "--tour", (dir_ / "tour").string(), "--data-dir", (dir_ / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunMain(static_cast<int>(argv.size()), argv.data(), app_), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Pictures are numbered from 01 in the order the pages were added, and stdout holds their
    // paths and nothing else.
    EXPECT_EQ(out, (dir_ / "tour/01-first.png").string() + "\n" + (dir_ / "tour/02-second.png").string() + "\n");
    EXPECT_TRUE(fs::exists(dir_ / "tour/01-first.png"));
    EXPECT_TRUE(fs::exists(dir_ / "tour/02-second.png"));
    // One frame to settle the start, the page's frames after each show.
    EXPECT_EQ(frameLog, (std::vector<std::string>{"start at frame 0", " | 0,0,0", "show first", " | 0,0,0",
                                                  " | 0,0,0", "show second", " | 0,0,0"}));
}

}  // namespace
}  // namespace ruler::platform
