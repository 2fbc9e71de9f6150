#pragma once
// fork() for a test process that has other threads (the simulated ad network's workers start with
// every test). A child inherits every lock exactly as the parent's threads held it at the fork, so
// a thread still starting up (allocating its stacks and thread state) can leave the allocator's lock
// held for ever in the child. This waits, for a few seconds at most, until every other thread of the
// process has been asleep on two looks in a row, then forks.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ruler::testing {

inline bool OtherThreadsAsleep() {
    const std::string self = std::to_string(gettid());
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return true;
    bool asleep = true;
    while (dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self) continue;
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) continue;  // the thread just ended
        const char state = line[close + 2];
        if (state != 'S') asleep = false;
    }
    closedir(tasks);
    return asleep;
}

inline pid_t QuietFork() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int quietLooks = 0;
    while (quietLooks < 2 && std::chrono::steady_clock::now() < deadline) {
        quietLooks = OtherThreadsAsleep() ? quietLooks + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fork();
}

}  // namespace ruler::testing
