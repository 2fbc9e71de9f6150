// A save or a delete that returned is on disk: a child process saves and deletes results on
// a file store as fast as it can and is killed with SIGKILL at random moments, many times
// over the same store; every result whose save it reported (and did not delete) must be
// there and readable afterwards, and every reported deletion must have stuck. A deletion is
// announced before it starts, so a result killed mid-deletion is required neither way.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "results/delete_result_panel_script.h"
#include "results/results_store.h"

extern char** environ;

namespace ruler::results {
namespace {

namespace fs = std::filesystem;
using platform::Prefs;

constexpr const char* kDirVariable = "RULER_DURABILITY_DIR";
constexpr int kReportFd = 3;

void Report(const std::string& line) {
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(kReportFd, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(3);
        done += static_cast<std::size_t>(n);
    }
}

// The child: runs only when the parent starts this binary with the store's folder set.
TEST(ResultDurabilityChild, SavesAndDeletesUntilKilled) {
    const char* dir = std::getenv(kDirVariable);
    if (!dir) GTEST_SKIP() << "started by ResultDurability.AcknowledgedWorkSurvivesSigkill";
    ASSERT_TRUE(Prefs::Open(dir));
    platform::Scene scene(100, 100);
    auto* store = scene.Root()->CreateChild("store")->AddComponent<ResultsStore>();
    auto* panel = scene.Root()->CreateChild("panel")->AddComponent<DeleteResultPanelScript>();
    scene.StartPending();
    Report("ready");
    for (long n = 0;; ++n) {
        const std::string name = "r" + std::to_string(getpid()) + "-" + std::to_string(n);
        const std::optional<int> id = n % 2 ? store->SaveRulerResultMode2(name, "1.00", "2.00", true)
                                            : store->SaveRulerResult(name, "1.00", false);
        if (!id) std::_Exit(4);
        Report("S " + std::to_string(*id) + " " + name);
        if (n % 5 == 4) {
            // Announced first: a kill between the two leaves this one undecided.
            Report("d " + std::to_string(*id - 1));
            DeleteResultPanelScript::resultid = *id - 1;
            panel->DeleteResult();
            Report("D " + std::to_string(*id - 1));
        }
    }
}

struct Child {
    pid_t pid = -1;
    int report = -1;  // read end of the child's report pipe
};

Child Spawn(const fs::path& dir) {
    // Both ends above the report descriptor and closed on exec, so the child holds the
    // write end only as descriptor 3, whatever numbers the pipe got.
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0) return {};
    int fds[2];
    for (int k = 0; k < 2; ++k) {
        fds[k] = fcntl(raw[k], F_DUPFD_CLOEXEC, 10);
        close(raw[k]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string errors = (dir.parent_path() / (dir.filename().string() + ".child-stderr")).string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDirVariable) + "=" + dir.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ResultDurabilityChild.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.report = fds[0];
    return child;
}

std::string ReadFile(const fs::path& p) {
    std::string text;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Reads reports to the end, or until the first reported save when `untilSaved`.
std::string ReadReports(int fd, bool untilSaved) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (untilSaved && text.find("\nS ") != std::string::npos) break;
    }
    return text;
}

// RULER_CRASH_KILLS sets the number of kills, as for the app's own crash test.
int KillCount() {
    const char* v = std::getenv("RULER_CRASH_KILLS");
    return v ? std::max(1, std::atoi(v)) : 40;
}

TEST(ResultDurability, AcknowledgedWorkSurvivesSigkill) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("durability_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::map<int, std::string> saved;  // id -> name, reported and not deleted since
    std::set<int> deleted;
    std::set<int> everSaved;
    int rounds = 0, reports = 0;
    const int kills = KillCount();
    for (int round = 0; round < kills; ++round) {
        Child child = Spawn(dir);
        ASSERT_GT(child.pid, 0);
        std::string text;
        if (round % 2 == 0) {
            // Killed somewhere among its saves, after at least one.
            text = ReadReports(child.report, true);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        } else {
            // Killed at any moment, start-up included.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
        }
        kill(child.pid, SIGKILL);
        text += ReadReports(child.report, false);
        close(child.report);
        int status = 0;
        waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ": "
            << text << ReadFile(fs::path(dir.string() + ".child-stderr"));
        ++rounds;

        std::istringstream lines(text);
        std::string kind;
        while (lines >> kind) {
            if (kind == "ready") continue;
            int id = -1;
            lines >> id;
            ++reports;
            if (kind == "S") {
                std::string name;
                lines >> name;
                EXPECT_TRUE(everSaved.insert(id).second) << "id " << id << " handed out twice";
                saved[id] = name;
                deleted.erase(id);
            } else if (kind == "d") {
                saved.erase(id);
            } else if (kind == "D") {
                deleted.insert(id);
            }
        }
    }
    ASSERT_GE(reports, kills / 2) << "the children hardly saved anything";

    ASSERT_TRUE(Prefs::Open(dir));
    platform::Scene scene(100, 100);
    auto* store = scene.Root()->CreateChild("store")->AddComponent<ResultsStore>();
    scene.StartPending();
    EXPECT_GT(store->savedResultCount, saved.empty() ? -1 : saved.rbegin()->first);
    for (const auto& [id, name] : saved) {
        const int kind = store->LoadRulerResultMode(id);
        ASSERT_TRUE(kind == 1 || kind == 2) << "result " << id << " lost";
        ResultsStore::RulerResultMode2 record;
        ASSERT_TRUE(store->LoadRulerResult(id, record)) << "result " << id << " unreadable";
        EXPECT_EQ(record.name, name);
    }
    for (int id : deleted) {
        EXPECT_FALSE(Prefs::HasKey(ResultsStore::KindKey(id))) << id;
        EXPECT_FALSE(Prefs::HasKey(ResultsStore::TextKey(id))) << id;
    }
    Prefs::Close();
    Prefs::OpenInMemory();
    fs::remove_all(dir);
    fs::remove(dir.string() + ".child-stderr");
    RecordProperty("rounds", rounds);
    RecordProperty("reports", reports);
}

}  // namespace
}  // namespace ruler::results
