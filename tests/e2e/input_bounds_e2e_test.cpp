// Every input the binary is handed has a bound: script frame times and step lengths, the
// size of the files it reads whole, and how deeply their JSON nests. Past a bound the run stops with one line and status 2,
// before anything runs; at the bound it runs.
#include "e2e/e2e_support.h"
#include "platform/world/input_file.h"

namespace e2e {
namespace {

class InputBoundsE2e : public AppRun {
protected:
    void ExpectRefused(const RunResult& r, const std::string& mentions, const std::string& label) {
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_NE(r.err.find(mentions), std::string::npos) << label << " -> " << r.err;
        EXPECT_TRUE(!r.err.empty() && r.err.find('\n') == r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.json")) << "nothing ran: " << label;
    }
};

TEST_F(InputBoundsE2e, FrameTimesAndStepLengthsOutsideTheBoundsStopTheRun) {
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"{\"dt\":1e-9}\n{\"wait\":1000}\n", "script line 1: dt must be between 0.0001 and 10 seconds"},
        {"{\"dt\":1e-300}\n{\"wait\":1e6}\n", "script line 1: dt must be between"},
        {"{\"dt\":11}\n", "script line 1: dt must be between"},
        {"{\"frames\":1}\n{\"wait\":1e6}\n", "script line 2: wait of 1000000 s at a frame time of 0.01666666667 s is more "
                                             "than 10000000 frames"},
        {"{\"dt\":0.001}\n{\"wait\":10000.001}\n", "script line 2: wait of 10000.001 s"},
        {"{\"frames\":10000001}\n", "script line 1: frames must be between 0 and 10000000"},
    };
    for (const Case& c : cases) ExpectRefused(Run(c.script), c.mentions, c.script);
    // Each step within its bound, the whole script past its own.
    std::string longScript;
    for (int i = 0; i < 5; ++i) longScript += "{\"frames\":10000000}\n";
    ExpectRefused(Run(longScript + "{\"frames\":1}\n"), "script line 6: the script runs more than 50000000 frames in all",
                  "six long steps");

    ASSERT_EQ(Run("{\"dt\":10}\n{\"wait\":1000}\n{\"dt\":0.0001}\n{\"wait\":0.01}\n").status, 0);
    EXPECT_EQ(Dump()["frame"], 200);
}

TEST_F(InputBoundsE2e, InputFilesPastTheSizeBoundStopTheRun) {
    // Whitespace is valid in every one of these files, so only the size can be at fault.
    const std::string past(ruler::platform::kMaxInputFileBytes + 1, ' ');
    std::ofstream(dir / "big.txt") << past;
    for (const char* option : {"--script", "--settings", "--ads", "--remote-config"}) {
        for (const char* file : {"big.txt", "/dev/zero"}) {
            const std::string label = std::string(option) + " " + file;
            ExpectRefused(Run("", {option, file}), std::string(file) + ": larger than 4 MiB (4194304 bytes)", label);
        }
    }
    std::string at(ruler::platform::kMaxInputFileBytes - 2, ' ');
    std::ofstream(dir / "at.json") << "{}" << at;
    for (const char* option : {"--settings", "--ads", "--remote-config"}) {
        const RunResult r = Run("", {option, "at.json"});
        EXPECT_EQ(r.status, 0) << option << " " << r.err;
    }
}

// A simulated ad delay past a day is refused before anything runs, from the file and from a
// script step alike.
TEST_F(InputBoundsE2e, AdDelaysPastADayStopTheRun) {
    std::ofstream(dir / "ads.json") << R"({"loadDelay": 1e10})";
    ExpectRefused(Run("{\"frames\": 1}\n", {"--ads", "ads.json"}),
                  "\"loadDelay\" must be a number of seconds from 0 to 86400 (a day)", "--ads");
    const RunResult step = Run("{\"ads\": {\"set\": {\"initDelay\": 1e10}}}\n{\"frames\": 1}\n");
    EXPECT_EQ(step.status, 2);
    EXPECT_NE(step.err.find("\"initDelay\" must be a number of seconds from 0 to 86400"), std::string::npos) << step.err;
}

// Nesting past 64 levels stops the run with one line, in a script step as in each JSON file;
// 64 levels are read as usual.
TEST_F(InputBoundsE2e, JsonNestedPastTheDepthBoundStopsTheRun) {
    const auto nested = [](int depth, const std::string& inner) {
        return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
    };
    const std::string deep = nested(300000, "");
    std::ofstream(dir / "deep.json") << deep;
    for (const char* option : {"--settings", "--ads", "--remote-config"}) {
        const RunResult r = Run("", {option, "deep.json"});
        ExpectRefused(r, "nested deeper than 64 levels", option);
        EXPECT_NE(r.err.find("deep.json"), std::string::npos) << r.err;
    }
    // Inside an object, and with brackets in a string that do not count.
    std::ofstream(dir / "deep.json") << R"({"IsTestAds": ")" << std::string(100, '[') << R"(", "x": )"
                                     << nested(64, "1") << "}";
    ExpectRefused(Run("", {"--settings", "deep.json"}), "nested deeper than 64 levels", "65 levels in settings");
    ExpectRefused(Run("{\"frames\":1}\n{\"ads\":{\"set\":" + nested(100000, "") + "}}\n"),
                  "script line 2: nested deeper than 64 levels", "a script step");

    std::ofstream(dir / "at.json") << R"({"values": {"k": 1}, "x": )" << nested(63, "1") << "}";
    const RunResult r = Run("", {"--remote-config", "at.json"});
    EXPECT_EQ(r.err.find("nested deeper"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace e2e
