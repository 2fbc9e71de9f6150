#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ruler::platform {
namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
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
