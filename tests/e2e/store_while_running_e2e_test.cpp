// The data store while the app runs, through the real binary: another program reading or
// holding it, its folder removed, an older copy put back over it, a full disk, a file size
// limit and a result counter at its end. A save is confirmed only when it is on disk in the
// file the next start reads, and every save or deletion refused says why.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "e2e/e2e_support.h"
#include "e2e/store_support.h"

extern char** environ;

namespace e2e {
namespace {

const std::string kBusySave = "Not saved: another program is using the ruler's data; try again in a moment";
const std::string kBusyDelete = "Not deleted: another program is using the ruler's data; try again in a moment";

// A connection of another program that holds the store: reading from a snapshot, or
// holding the write lock.
class OtherProgram {
public:
    OtherProgram(const fs::path& file, const char* sql) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~OtherProgram() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    sqlite3* db_ = nullptr;
};

std::vector<std::string> StoreLogLines(const Json& dump) {
    std::vector<std::string> lines;
    for (const Json& line : dump["debugLog"])
        if (line.get<std::string>().starts_with("prefs: could not")) lines.push_back(line);
    return lines;
}

class StoreWhileRunningE2e : public StoreE2e {
protected:
    void TearDown() override {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (mounted_) umount2(Data().c_str(), MNT_DETACH);
        StoreE2e::TearDown();
    }

    // A script step where the run stops until the test has done its part (see At). The
    // dump goes to a named pipe and is larger than a pipe holds, so the run waits inside
    // the step until the test reads it, which the test does only after its own part.
    std::string Pause(int n) {
        const fs::path pipe = dir / ("pause" + std::to_string(n));
        if (!fs::exists(pipe)) {
            EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        }
        return Step({{"dump", pipe.string()}});
    }

    // Starts the binary on `script` without waiting for it.
    void Start(const std::string& script) {
        const std::vector<std::string> settings = PastStartScreens();
        std::ofstream(dir / "script.jsonl") << script;
        std::vector<std::string> args = {RULER_BINARY, "--headless", "--screen", "1080x2400", "--dpi", "400x402",
                                         "--data-dir", Data().string(), "--clock", "2027-03-10T21:00:00",
                                         "--settings", (dir / "settings.json").string(),
                                         "--script", (dir / "script.jsonl").string(),
                                         "--dump", (dir / "out.json").string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        exited_ = false;
        EXPECT_EQ(posix_spawn(&pid_, RULER_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
    }

    // Waits until the run is at pause `n`, does `part` while it waits there, then lets it
    // go on. False when the run ended before it got there.
    bool At(int n, const std::function<void()>& part) {
        const fs::path pipe = dir / ("pause" + std::to_string(n));
        // Opened without waiting for the writer, so a run that ends early is noticed.
        const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        pollfd poll_fd{fd, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (poll(&poll_fd, 1, 50) <= 0 || !(poll_fd.revents & POLLIN)) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
                exited_ = true;
                close(fd);
                ADD_FAILURE() << "the run did not reach pause " << n << ": " << ReadText(dir / "stderr.txt");
                return false;
            }
        }
        part();
        fcntl(fd, F_SETFL, 0);
        std::size_t bytes = 0;
        char buf[65536];
        for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) bytes += static_cast<std::size_t>(got);
        close(fd);
        EXPECT_GT(bytes, 65536u) << "the dump fit in the pipe, so the run need not have waited at pause " << n;
        return true;
    }

    // Waits for the run to end; its exit status, or -1 when a signal ended it.
    int Finish() {
        if (!exited_) {
            waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    // Waits until the run has `file` open; false when it ended first.
    bool WaitUntilOpen(const fs::path& file) {
        const fs::path fds = "/proc/" + std::to_string(pid_) + "/fd";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            for (const auto& fd : fs::directory_iterator(fds, ec))
                if (fs::read_symlink(fd.path(), ec) == file) return true;
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                exited_ = true;
                return false;
            }
            usleep(2000);
        }
        return false;
    }

    // A small file system of its own for the data folder; false where none can be mounted.
    bool MountSmallDisk() {
        fs::create_directories(Data());
        mounted_ = mount("tmpfs", Data().c_str(), "tmpfs", 0, "size=2m") == 0;
        return mounted_;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = true;
    bool mounted_ = false;
};

std::string SaveScript(const std::vector<std::string>& names) {
    std::string script;
    for (const std::string& name : names) script += SaveFromTheWindow(name, "40");
    return script;
}

const std::string kOpenWindow = Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1});

// Another program holding the store: a start waits for it a little, then says so and keeps
// nothing; a hold that ends while the start waits costs nothing.
TEST_F(StoreWhileRunningE2e, AStoreHeldByAnotherProgramIsWaitedForThenTold) {
    ASSERT_EQ(Run(Step({{"frames", 3}}) + Call("ButtonInchCmScript.OnButtonInchClick")).status, 0);
    const auto hold = [&](sqlite3*& db) {
        ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "UPDATE prefs SET ivalue = ivalue WHERE key = 'isInch'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    const std::string script =
        Step({{"frames", 3}}) + Call("SaveWindowScript.Open", {1}) + SaveFromTheWindow("Shelf", "40");

    sqlite3* holder = nullptr;
    hold(holder);
    RunResult r = Run(script);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_EQ(r.status, 0) << r.err;
    Json d = Dump();
    EXPECT_EQ(d["storeNotice"], NotOpenedNotice(File(), "another program is using it"));
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{kNotSaved});

    // Let go once the start is seen waiting: the run has the store file open but cannot
    // read it while the hold lasts.
    hold(holder);
    Start(script);
    const bool waiting = WaitUntilOpen(File());
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(waiting) << ReadText(dir / "stderr.txt");
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    d = Dump();
    EXPECT_FALSE(d.contains("storeNotice")) << d.value("storeNotice", "");
    EXPECT_EQ(d["statics"]["RulerCanvas"]["isInch"], true);
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Result saved: Shelf 40"});
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Shelf"}}));
}

// Another program reading from a snapshot taken before the saves (a second instance, a
// backup tool): each save is confirmed without waiting for it, and each is there afterwards.
TEST_F(StoreWhileRunningE2e, SavesWhileAnotherProgramReadsAreConfirmedWithoutWaitingForIt) {
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Desk"})).status, 0);
    e2e::RunResult r;
    {
        const OtherProgram reader(File(), "BEGIN; SELECT count(*) FROM prefs");
        r = Run(kOpenWindow + SaveScript({"Shelf", "Door", "Frame"}) + Step({{"frames", 3}}));
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = Dump();
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{"Result saved: Shelf 40", "Result saved: Door 40",
                                                       "Result saved: Frame 40"}));
    EXPECT_EQ(StoreLogLines(d), std::vector<std::string>{}) << "a save waited for the reader and gave up";
    ASSERT_EQ(Run(Step({{"frames", 1}})).status, 0);
    EXPECT_EQ(StoredNames(Dump()),
              (std::map<int, std::string>{{0, "Desk"}, {1, "Shelf"}, {2, "Door"}, {3, "Frame"}}));
}

// The data folder removed while the app runs: the save before is confirmed, the one after
// is refused with the reason, the user is told, and nothing makes the folder come back.
TEST_F(StoreWhileRunningE2e, AStoreRemovedWhileInUseIsToldAndKeepsNothingFalselyConfirmed) {
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Desk"})).status, 0);
    Start(kOpenWindow + SaveScript({"Before"}) + Pause(0) + SaveScript({"After"}) + Step({{"frames", 3}}));
    ASSERT_TRUE(At(0, [&] { fs::remove_all(Data()); }));
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    const Json d = Dump();
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{"Result saved: Before 40", kNotSaved}));
    const std::string notice = ReadOnlyNotice(File(), "it was removed while the ruler was running");
    EXPECT_EQ(d.value("storeNotice", ""), notice);
    EXPECT_NE(ReadText(dir / "stderr.txt").find(notice), std::string::npos);
    // The run goes on with what the store held.
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Desk"}, {1, "Before"}}));
    EXPECT_FALSE(fs::exists(Data()));
}

// A backup put back over the store while the app runs: the app's log of the replaced file
// is not carried into it, the save after is kept in the file put back, and the next start
// finds that file whole.
TEST_F(StoreWhileRunningE2e, AnOlderCopyPutBackWhileInUseIsOpenedWithoutTheOldLog) {
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Old"})).status, 0);
    const fs::path backup = dir / "backup.sqlite3";
    fs::copy_file(File(), backup);
    Start(kOpenWindow + SaveScript({"Newer"}) + Pause(0) + SaveScript({"After"}) + Step({{"frames", 3}}));
    ASSERT_TRUE(At(0, [&] { fs::rename(backup, File()); }));
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    Json d = Dump();
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{"Result saved: Newer 40", "Result saved: After 40"}));
    EXPECT_FALSE(d.contains("storeNotice")) << d.value("storeNotice", "");

    ASSERT_EQ(Run(Step({{"frames", 1}})).status, 0);
    d = Dump();
    EXPECT_FALSE(d.contains("storeNotice")) << d.value("storeNotice", "");
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Old"}, {2, "After"}}));
    EXPECT_FALSE(fs::exists(Data() / "prefs.sqlite3.corrupt-1"));
}

// A store that opened normally and then refuses: the save window stays open and a toast
// says why, for a save and for a deletion.
TEST_F(StoreWhileRunningE2e, RefusedSavesAndDeletionsSayWhy) {
    const std::string deleteRow = Step({{"frames", 3}}) + Call("SaveWindowScript.Close") +
                                  Call("SavedResultsPageScript.Open") + Step({{"frames", 60}}) +
                                  Call("ResultLayoutScript.DeleteResult", Json::array(), "resultRow0") +
                                  Call("DeleteResultPanelScript.DeleteResult") + Step({{"frames", 60}});
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Desk"})).status, 0);

    // Another program takes the write lock after the start and holds it past the wait.
    std::unique_ptr<OtherProgram> writer;
    Start(kOpenWindow + Pause(0) + SaveScript({"Shelf"}) + deleteRow + Pause(1));
    ASSERT_TRUE(At(0, [&] { writer = std::make_unique<OtherProgram>(File(), "BEGIN IMMEDIATE"); }));
    ASSERT_TRUE(At(1, [&] { writer.reset(); }));
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    Json d = Dump();
    EXPECT_EQ(ToastTexts(d), (std::vector<std::string>{kBusySave, kBusyDelete}));
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Desk"}}));

    // The counter at its end: the last id holds a result.
    Sql(File(), "INSERT OR REPLACE INTO prefs VALUES ('savres_id2147483646m', 0, 1, NULL, NULL);"
                "INSERT OR REPLACE INTO prefs VALUES ('savres_id2147483646', 2, NULL, NULL, "
                "'{\"name\":\"last\",\"value\":\"1\",\"isCm\":true}');"
                "INSERT OR REPLACE INTO prefs VALUES ('savres_c', 0, 2147483647, NULL, NULL)");
    const e2e::RunResult r = Run(kOpenWindow + SaveScript({"Shelf"}) + Step({{"frames", 3}}));
    ASSERT_EQ(r.status, 0) << r.err;
    d = Dump();
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Not saved: the ruler has numbered as many results as it can"});
    EXPECT_EQ(d["statics"]["MainController"]["savewindowIsOpen"], true) << "the window stays open";
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Desk"}, {2147483646, "last"}}));
}

// The disk fills up while the app runs: the save is refused as such, and nothing of it is
// stored once there is room again.
TEST_F(StoreWhileRunningE2e, AFullDiskRefusesTheSaveAndSaysSo) {
    if (!MountSmallDisk()) GTEST_SKIP() << "no file system can be mounted here";
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Desk"})).status, 0);
    const fs::path filler = Data() / "filler";
    // Larger than the log holds already, so the save needs new room on the disk.
    const std::string big(200000, 'b');
    Start(kOpenWindow + Pause(0) + SaveScript({big}) + Pause(1) + Step({{"frames", 3}}));
    ASSERT_TRUE(At(0, [&] {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(65536, 'f');
        while (out.write(block.data(), block.size())) {
        }
    }));
    ASSERT_TRUE(At(1, [&] { fs::remove(filler); }));
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    const Json d = Dump();
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Not saved: the disk is full"});
    ASSERT_EQ(Run(Step({{"frames", 1}})).status, 0);
    EXPECT_EQ(StoredNames(Dump()), (std::map<int, std::string>{{0, "Desk"}}));
}

// A file size limit reached at a save: the app goes on, and the save is refused as a write
// that failed.
TEST_F(StoreWhileRunningE2e, AFileSizeLimitRefusesTheSaveInsteadOfEndingTheApp) {
    ASSERT_EQ(Run(kOpenWindow + SaveScript({"Desk"})).status, 0);
    Start(kOpenWindow + Pause(0) + SaveScript({"Shelf"}) + Pause(1) + Step({{"frames", 3}}));
    const auto limit = [&](rlim_t bytes) {
        const rlimit l{bytes, RLIM_INFINITY};
        ASSERT_EQ(prlimit(pid_, RLIMIT_FSIZE, &l, nullptr), 0);
    };
    ASSERT_TRUE(At(0, [&] { limit(1); }));
    ASSERT_TRUE(At(1, [&] { limit(RLIM_INFINITY); }));  // so the run can write its dump
    ASSERT_EQ(Finish(), 0) << ReadText(dir / "stderr.txt");
    const Json d = Dump();
    EXPECT_EQ(ToastTexts(d), std::vector<std::string>{"Not saved: the ruler could not write its data"});
    EXPECT_EQ(StoredNames(d), (std::map<int, std::string>{{0, "Desk"}}));
}

}  // namespace
}  // namespace e2e
