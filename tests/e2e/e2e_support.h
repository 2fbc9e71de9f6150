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
        std::string cmd = "cd " + Quote(dir.string()) + " && " + env + " " + Quote(RULER_BINARY);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >stdout.txt 2>stderr.txt";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(dir / "stderr.txt")};
    }
    Json Dump(const std::string& name = "out.json") const { return Json::parse(ReadText(dir / name)); }

    // The dump record of the node at `path`, or null.
    static Json Node(const Json& dump, const std::string& path) {
        for (const Json& n : dump["nodes"])
            if (n["path"] == path) return n;
        return nullptr;
    }

    fs::path dir;
};

}  // namespace e2e
