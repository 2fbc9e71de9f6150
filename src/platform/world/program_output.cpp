/*
 * Runs a program with its output on a pipe, gathers text until a newline, the end of output, more
 * than 4096 bytes or the deadline, then stops and reaps the child.
 */
#include "platform/world/program_output.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace ruler::platform {

std::string FirstLineOf(std::vector<std::string> args) {
    if (args.empty()) return {};
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1, 0);
    std::vector<char*> argv;
    // The pointers lead into args, this function's own copy, so they stay good through the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Without this close the parent would itself hold the pipe open, and read would not see the
    // end of output when the child exits.
    close(out[1]);
    std::string text;
    if (started) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char buf[256];
        for (;;) {
            // Worked out again each round, so output that trickles in cannot stretch the two
            // seconds.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            if (text.find('\n') != std::string::npos || text.size() > 4096) break;
        }
        kill(pid, SIGTERM);  // done with it either way; a finished one ignores this
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    // With no newline, find gives npos and the whole text is returned.
    return text.substr(0, text.find('\n'));
}

}  // namespace ruler::platform
