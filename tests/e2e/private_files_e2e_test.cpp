// What the app keeps about its user is for that user alone: a data folder it makes is 0700
// (and so is any folder it makes above it), and every file in it, the store with its write-
// ahead log and shared-memory file and the usage events, is 0600, whatever the umask lets
// through. A data folder that already exists keeps its mode.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "e2e/e2e_support.h"

extern char** environ;

namespace e2e {
namespace {

// "folder 0700", "file 0600", "link", or "absent".
std::string Mode(const fs::path& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) return "absent";
    if (S_ISLNK(st.st_mode)) return "link";
    char text[32];
    std::snprintf(text, sizeof text, "%s %04o", S_ISDIR(st.st_mode) ? "folder" : S_ISREG(st.st_mode) ? "file" : "other",
                  static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

// Every entry of the folder with its mode.
std::map<std::string, std::string> Modes(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out[entry.path().filename()] = Mode(entry.path());
    return out;
}

class PrivateFilesE2e : public AppRun {};

// The store's side files exist only while it is open, so they are looked at in a run that
// has saved and is still running.
TEST_F(PrivateFilesE2e, TheDataFolderAndEveryFileInItAreTheUsersAlone) {
    std::ofstream(dir / "saving.jsonl") << "{\"call\": \"MainController.SetMode\", \"args\": [0]}\n"
                                           "{\"drag\": {\"id\": 0, \"from\": [300, 1200], \"to\": [320, 1200], \"frames\": 1}}\n"
                                           "{\"call\": \"Mode0Controller.SaveCorrection\"}\n"
                                           "{\"dump\": \"saved.json\"}\n{\"wait\": 100000}\n";
    const fs::path data = dir / "made" / "for" / "data";
    std::vector<std::string> args = {RULER_BINARY, "--headless", "--data-dir", data.string(),
                                     "--script", (dir / "saving.jsonl").string(), "--shots", dir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const mode_t umaskBefore = umask(022);  // the usual one, which lets others read
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, RULER_BINARY, nullptr, nullptr, argv.data(), environ);
    umask(umaskBefore);
    ASSERT_EQ(spawned, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The dump appears whole (written aside, then renamed), after the save it follows; the
    // usage event is written when the start-up screens have shown, which may come later.
    while (!(fs::exists(dir / "saved.json") && fs::exists(data / "analytics.jsonl")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool saved = fs::exists(dir / "saved.json");
    const std::map<std::string, std::string> files = saved ? Modes(data) : std::map<std::string, std::string>{};
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(saved) << "the run never got to its save";

    for (const fs::path& folder : {dir / "made", dir / "made" / "for", data})
        EXPECT_EQ(Mode(folder), "folder 0700") << folder;
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm", "analytics.jsonl"})
        EXPECT_TRUE(files.contains(name)) << name;
    for (const auto& [name, mode] : files) EXPECT_EQ(mode, "file 0600") << name;
}

TEST_F(PrivateFilesE2e, AnExistingDataFolderKeepsItsMode) {
    fs::create_directories(dir / "data");
    fs::permissions(dir / "data", fs::perms(0755));
    ASSERT_EQ(Run(Call("SaveControllerScript.SaveRulerResult", {"kept", "7.00", true})).status, 0);
    EXPECT_EQ(Mode(dir / "data"), "folder 0755");
    EXPECT_EQ(Mode(dir / "data" / "prefs.sqlite3"), "file 0600");
    EXPECT_EQ(Dump()["prefs"]["savres_id0"]["value"], R"({"name":"kept","value":"7.00","isCm":true})");
}

// A link put where the app appends its usage events is not followed: what it points to is
// left as it was, and the run goes on.
TEST_F(PrivateFilesE2e, ALinkInPlaceOfTheEventsFileIsNotFollowed) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "elsewhere") << "theirs\n";
    fs::create_symlink(dir / "elsewhere", dir / "data" / "analytics.jsonl");
    const RunResult r = Run(Step({{"wait", 15}}), {}, false);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Dump()["analytics"].empty()) << "an event was logged in this run";
    EXPECT_EQ(ReadText(dir / "elsewhere"), "theirs\n");
    EXPECT_EQ(Mode(dir / "data" / "analytics.jsonl"), "link");
}

}  // namespace
}  // namespace e2e
