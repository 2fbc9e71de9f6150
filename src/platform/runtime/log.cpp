#include "platform/runtime/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ruler::platform {
namespace {
// Never destroyed: threads that outlive main (the reaper of an opened browser or mail
// program) may still log while the process exits.
std::mutex& LogMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::string>& LogLines() {
    static auto* lines = new std::vector<std::string>;
    return *lines;
}
std::atomic<bool> echoToStderr{false};
}  // namespace

void Log::Debug(std::string_view line) {
    {
        std::lock_guard lock(LogMutex());
        LogLines().emplace_back(line);
    }
    if (echoToStderr.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

std::vector<std::string> Log::Lines() {
    std::lock_guard lock(LogMutex());
    return LogLines();
}

void Log::Clear() {
    std::lock_guard lock(LogMutex());
    LogLines().clear();
}

void Log::SetEcho(bool echo) { echoToStderr.store(echo, std::memory_order_relaxed); }

}  // namespace ruler::platform
