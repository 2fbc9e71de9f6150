// The desktop's side of the bridge: links and mail go to the desktop's openers, and the device
// is described from the host's name, its hardware name and the Linux release.
#include "platform/world/bridge_system.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"

extern char** environ;

namespace ruler::platform {
namespace {
bool ProgramExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p(path);
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// How long an opener that is still running counts as still deciding; past it, it has taken
// the address (a mail program the user is writing in).
constexpr auto kOpenerSettles = std::chrono::seconds(3);

// Starts `program arg` without a shell and reaps it on a helper thread, because openers may
// block until the viewer closes. `outcome` is settled: failed when the program cannot start
// or ends with an error before kOpenerSettles, else handed over.
bool SpawnDetached(const std::string& program, const std::string& arg,
                   const MailHandOver& outcome = MailHandOver::Pending()) {
    if (!ProgramExists(program)) {
        Log::Debug("[Bridge] cannot open: " + program + " is not installed");
        outcome.Settle(false);
        return false;
    }
    std::string prog = program, a = arg;
    char* argv[] = {prog.data(), a.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Debug("[Bridge] could not start " + program);
        outcome.Settle(false);
        return false;
    }
    std::thread([pid, outcome] {
        using Clock = std::chrono::steady_clock;
        const auto settles = Clock::now() + kOpenerSettles;
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < settles)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            outcome.Settle(true);
            done = waitpid(pid, &status, 0);
        }
        const bool ok = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) Log::Debug("[Bridge] the opener reported a failure");
        outcome.Settle(ok);
    }).detach();
    return true;
}

std::string ReadOsRelease(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}
}  // namespace

bool OpenOnSystem(const std::string& address) { return SpawnDetached("xdg-open", address); }

MailHandOver OpenMailOnSystem(const std::string& mailto) {
    const MailHandOver outcome = MailHandOver::Pending();
    SpawnDetached(ProgramExists("xdg-email") ? "xdg-email" : "xdg-open", mailto, outcome);
    return outcome;
}

std::string Bridge::DeviceName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "unknown";
    return host;
}

std::string Bridge::DeviceModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (std::getline(in, model) && !model.empty()) return model;
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

std::string Bridge::OperatingSystemFamily() { return "Linux"; }

std::string Bridge::OperatingSystem() {
    std::string pretty = ReadOsRelease("PRETTY_NAME");
    utsname u{};
    if (uname(&u) == 0) {
        if (!pretty.empty()) pretty += ' ';
        pretty.append(u.sysname).append(" ").append(u.release);
    }
    return pretty.empty() ? "Linux" : pretty;
}

}  // namespace ruler::platform
