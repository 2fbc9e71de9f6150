// Killing the app at any moment loses nothing it had acknowledged: a child run saves a
// growing calibration factor over and over, writing a dump after each save (the
// acknowledgement); it is killed with SIGKILL at a random moment, and afterwards the store
// opens, passes its integrity check, and holds at least the last acknowledged factor.
// RULER_CRASH_KILLS sets the number of kills (default 30; scripts/crash_test.sh runs 200).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "e2e/e2e_support.h"

extern char** environ;

namespace {

using e2e::Json;
namespace fs = std::filesystem;

int KillCount() {
    const char* v = std::getenv("RULER_CRASH_KILLS");
    return v ? std::max(1, std::atoi(v)) : 30;
}

// The script: open calibration, then many rounds of a small drag, a save and a dump.
std::string SavingScript(int rounds) {
    std::string s = "{\"call\": \"MainController.SetMode\", \"args\": [0]}\n";
    for (int i = 0; i < rounds; ++i) {
        s += "{\"drag\": {\"id\": 0, \"from\": [300, 1200], \"to\": [310, 1200], \"frames\": 1}}\n";
        s += "{\"call\": \"Mode0Controller.SaveCorrection\"}\n";
        s += "{\"dump\": \"ack/" + std::to_string(i) + ".json\"}\n";
    }
    return s;
}

// The last acknowledgement that was written whole, as the factor it reports (0 when none).
double LastAcknowledged(const fs::path& ackDir) {
    double best = 0;
    int bestIndex = -1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ackDir, ec)) {
        const int index = std::atoi(entry.path().stem().c_str());
        if (index <= bestIndex) continue;
        const Json d = Json::parse(e2e::ReadText(entry.path()), nullptr, false);
        if (d.is_discarded() || !d.contains("prefs") || !d["prefs"].contains("correction")) continue;
        best = d["prefs"]["correction"]["value"].get<double>();
        bestIndex = index;
    }
    return best;
}

// Integrity of the store file, checked with SQLite itself.
std::string IntegrityCheck(const fs::path& db) {
    sqlite3* handle = nullptr;
    if (!fs::exists(db)) return "absent";
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return "cannot open";
    }
    std::string result;
    sqlite3_exec(
        handle, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(handle);
    return result;
}

class CrashDurabilityE2e : public e2e::AppRun {};

TEST_F(CrashDurabilityE2e, AcknowledgedSavesSurviveSigkill) {
    std::ofstream(dir / "saving.jsonl") << SavingScript(3000);  // Run() below rewrites script.jsonl
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayMs(0, 300);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    int kills = 0, checkedWithAck = 0;
    for (; kills < KillCount() && std::chrono::steady_clock::now() < deadline; ++kills) {
        fs::remove_all(dir / "ack");
        fs::create_directories(dir / "ack");
        std::vector<std::string> args = {RULER_BINARY, "--headless", "--data-dir", (dir / "data").string(),
                                         "--script", (dir / "saving.jsonl").string(), "--shots", dir.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, RULER_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        // One kill in four lands anywhere from the start; the others land while saves are
        // under way (after the first acknowledgement), however slow the build is.
        if (kills % 4 != 0) {
            const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (fs::is_empty(dir / "ack") && std::chrono::steady_clock::now() < waitUntil)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const double acknowledged = LastAcknowledged(dir / "ack");
        const std::string integrity = IntegrityCheck(dir / "data" / "prefs.sqlite3");
        // Killed before the store was made: then nothing can have been acknowledged either.
        if (integrity == "absent") ASSERT_EQ(acknowledged, 0) << "kill " << kills;
        else ASSERT_EQ(integrity, "ok") << "kill " << kills;
        // Read the store back through the app itself.
        const e2e::RunResult r = Run("");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = Dump();
        if (acknowledged > 0) {
            ++checkedWithAck;
            ASSERT_TRUE(d["prefs"].contains("correction")) << "kill " << kills;
            EXPECT_GE(d["prefs"]["correction"]["value"].get<double>(), acknowledged) << "kill " << kills;
        }
    }
    // The deadline only ends the loop early on a slow build; every kill that ran was checked.
    std::printf("[ rounds   ] %d of %d kills in the time, %d after an acknowledged save\n", kills, KillCount(),
                checkedWithAck);
    EXPECT_GE(checkedWithAck, 1) << "no kill landed after a save";
    EXPECT_GE(checkedWithAck, kills / 2) << "most kills should land after some saves";
}

}  // namespace
