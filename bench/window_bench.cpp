// The window loop left idle for 10 s: how often its main thread woke (voluntary context
// switches: every sleep that ended) and how much CPU the whole process used. Runs the built
// app in a window on the current display (run it under xvfb-run where there is none), with a
// fresh data directory, after 2 s of start-up.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The app beside the benchmarks: build/<preset>/bench/x -> build/<preset>/src/ruler.
fs::path AppBinary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "ruler"; }

long long MainThreadSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    long long total = 0;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atoll(line.c_str() + 24);
    return total;
}

// User plus system clock ticks of the whole process.
long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::atoll(f.c_str());
    return ticks;
}

void BM_IdleWindow10s(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run -a");
        return;
    }
    const fs::path app = AppBinary();
    const fs::path data = fs::temp_directory_path() / ("window_bench_" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(data);
        std::vector<std::string> args{app.string(), "--data-dir", data.string(), "--dpi", "96"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the app");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up, splash and first ad settle
        const long long w0 = MainThreadSwitches(pid), c0 = CpuTicks(pid);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const long long w1 = MainThreadSwitches(pid), c1 = CpuTicks(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(seconds);
        state.counters["wakeups"] = static_cast<double>(w1 - w0);
        state.counters["wakeups_per_s"] = static_cast<double>(w1 - w0) / seconds;
        state.counters["cpu_pct"] = 100.0 * static_cast<double>(c1 - c0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    }
    fs::remove_all(data);
}
BENCHMARK(BM_IdleWindow10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
