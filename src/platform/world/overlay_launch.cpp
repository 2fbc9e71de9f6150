#include "platform/world/overlay_launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <thread>

#include "platform/runtime/log.h"

extern char** environ;

namespace ruler::platform {
namespace {
// This program's own file, so the strip is the same build as the window that opened it.
std::string OwnProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::string(path, static_cast<std::size_t>(n));
}
}  // namespace

bool CanLaunchOverlay() { return !OwnProgram().empty(); }

bool LaunchOverlay(const std::vector<std::string>& args) {
    std::string program = OwnProgram();
    if (program.empty()) {
        Log::Debug("[Overlay] cannot find this program's file to start the on-screen ruler");
        return false;
    }
    std::vector<std::string> words = {program, "--overlay"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Log::Debug("[Overlay] could not start the on-screen ruler");
        return false;
    }
    // Reaped when it ends, so no finished strip lingers as a zombie beside the window.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace ruler::platform
