#pragma once
// Runs the real binary headless in a fresh folder and reads what it wrote.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A command prefix that runs its command holding the display's lock: tests that open
// windows take turns, since windows side by side on one display take each other's focus
// and clicks.
inline std::string OneWindowAtATime() {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (char& c : display)
        if (c == '/' || c == ':') c = '_';
    return "timeout 300 flock " + Quote((fs::temp_directory_path() / ("ruler-window" + display + ".lock")).string()) +
           " ";
}

struct RunResult {
    int status = -1;
    std::string err;
};

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("e2e_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `script` with the phone-like defaults; the data folder persists across runs
    // of one test unless `freshData`.
    RunResult Run(const std::string& script, std::vector<std::string> extra = {}, bool freshData = false,
                  const std::string& env = "TZ=UTC LANG=C LC_ALL=") {
        std::ofstream(dir / "script.jsonl") << script;
        if (freshData) fs::remove_all(dir / "data");
        fs::remove(dir / "out.json");
        std::vector<std::string> args = {"--headless", "--screen", "1080x2400", "--dpi", "400x402", "--data-dir",
                                         "data", "--clock", "2027-03-10T21:00:00", "--script", "script.jsonl",
                                         "--dump", "out.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string cmd = "cd " + Quote(dir.string()) + " && " + env + " " + Quote(binary);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "stderr.txt")};
    }
    Json Dump(const std::string& name = "out.json") const { return Json::parse(ReadText(dir / name)); }

    // Later sessions: past the splash and the introduction, which would take the presses.
    std::vector<std::string> PastStartScreens() const {
        std::ofstream(dir / "settings.json") << R"({"TEST_skipStartScreens": true})";
        return {"--settings", "settings.json"};
    }

    // The dump record of the node at `path`, or null.
    static Json Node(const Json& dump, const std::string& path) {
        for (const Json& n : dump["nodes"])
            if (n["path"] == path) return n;
        return nullptr;
    }

    fs::path dir;
    std::string binary = RULER_BINARY;  // an installed copy, for tests of the asset lookup
};

// Script lines.
inline std::string Step(const Json& j) { return j.dump() + "\n"; }
inline std::string Call(const std::string& op, Json args = Json::array(), const std::string& on = "") {
    Json j{{"call", op}, {"args", std::move(args)}};
    if (!on.empty()) j["on"] = on;
    return Step(j);
}
inline std::string Press(const std::string& name, int settle = 60) {
    return Step({{"press", name}}) + Step({{"frames", settle}});
}
inline std::string Type(const std::string& node, const std::string& text) {
    return Step({{"type", {{"node", node}, {"text", text}}}});
}

inline std::vector<std::string> ToastTexts(const Json& d) {
    std::vector<std::string> texts;
    for (const Json& t : d["toasts"]) texts.push_back(t["text"]);
    return texts;
}

// The saved-results page's shown rows as "name|value", top to bottom.
inline std::vector<std::string> RowTexts(const Json& d) {
    std::vector<std::string> rows;
    for (int p = 0;; ++p) {
        const std::string prefix = "/scrollContentTr/resultRow" + std::to_string(p) + "/";
        std::string name, value;
        bool found = false;
        for (const Json& n : d["nodes"]) {
            const std::string path = n["path"];
            if (path.find(prefix) == std::string::npos || !n["activeInHierarchy"].get<bool>()) continue;
            found = true;
            if (path.ends_with("/uitextName")) name = n["text"];
            if (path.ends_with("/uitextValue")) value = n["text"];
        }
        if (!found) return rows;
        rows.push_back(name + "|" + value);
    }
}

}  // namespace e2e
