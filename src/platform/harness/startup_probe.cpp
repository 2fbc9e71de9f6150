#include "platform/harness/startup_probe.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ruler::platform {
namespace {

const auto processStart = std::chrono::steady_clock::now();

struct Phase {
    const char* name;
    double atMs;
    long residentKiB;  // -1 where the system does not tell
};

std::vector<Phase>& Phases() {
    static std::vector<Phase> phases;
    return phases;
}

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

// Resident memory now, from /proc/self/statm (one short read, cheap enough for every mark).
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The summary lines of /proc/self/smaps_rollup that tell where the memory is, in KiB.
std::string MemorySummary() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line, summary;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string key;
        long kib = 0;
        if (!(fields >> key >> kib)) continue;
        for (const char* wanted : {"Rss:", "Pss:", "Pss_Anon:", "Pss_File:", "Shared_Clean:", "Private_Dirty:"})
            if (key == wanted) summary += " " + key.substr(0, key.size() - 1) + " " + std::to_string(kib) + ",";
    }
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    summary += " heap in use " + std::to_string((heap.uordblks + heap.hblkhd) / 1024) + ",";
#endif
    if (!summary.empty()) summary.pop_back();
    return summary;
}

void CopyMemoryMap(const char* path) {
    std::ifstream smaps("/proc/self/smaps");
    std::ofstream out(path);
    out << smaps.rdbuf();
    if (!out) std::fprintf(stderr, "ruler: the memory map was not written to %s\n", path);
}

}  // namespace

bool StartupProbe() {
    static const bool on = std::getenv("RULER_STARTUP_PROBE") != nullptr;
    return on;
}

void StartupMark(const char* phase) {
    if (StartupProbe()) Phases().push_back({phase, MillisecondsSinceStart(), ResidentKiB()});
}

void ReportFirstFrame() {
    const double ms = MillisecondsSinceStart();
    std::fprintf(stderr, "ruler: first frame rendered %.1f ms after start\n", ms);
    StartupMark("first frame");
    std::string phases = "ruler: start-up phases (ms):";
    std::string memory = "ruler: start-up phases (resident KiB added):";
    double before = 0;
    long residentBefore = 0;
    for (const Phase& p : Phases()) {
        char part[96];
        std::snprintf(part, sizeof part, " %s %.1f,", p.name, p.atMs - before);
        phases += part;
        std::snprintf(part, sizeof part, " %s %ld,", p.name, p.residentKiB - residentBefore);
        memory += part;
        before = p.atMs;
        residentBefore = p.residentKiB;
    }
    phases.pop_back();
    memory.pop_back();
    std::fprintf(stderr, "%s\n", phases.c_str());
    if (Phases().front().residentKiB >= 0) std::fprintf(stderr, "%s\n", memory.c_str());
    if (const std::string summary = MemorySummary(); !summary.empty())
        std::fprintf(stderr, "ruler: memory at first frame (KiB):%s\n", summary.c_str());
    if (const char* path = std::getenv("RULER_STARTUP_SMAPS")) CopyMemoryMap(path);
}

}  // namespace ruler::platform
