// The cost of ADSAPI::UpdateTick, which runs every frame: with the app's two placements made
// and nothing pending it must stay well under a microsecond and allocate nothing. Heap
// allocations are counted through bench/alloc_counter.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "ads/ad_placements.h"
#include "ads/adsapi.h"
#include "platform/simulated/adsdk.h"

namespace {
const char kAllowKey = 0;  // identity of the handler below
using namespace ruler::ads;
namespace adsdk = ruler::platform::adsdk;

// The app's start-up on the virtual clock, run until nothing is pending: the repeatable and
// the splash placement exist, the network has initialised, ads are allowed, and both loads
// have answered (no fill, so no ad opens and nothing waits for a later tick).
void StartApp(bool log) {
    adsdk::NetworkSettings settings;
    settings.initDelay = 0;
    settings.loadDelay = 0;
    settings.fill = false;
    adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual, settings);
    ADSAPI::ResetState();
    ADSAPI::isLog = log;
    ADSAPI::onLogAction = [](const std::string&) {};
    ADSAPI::SimpleRepeatableAd("", 60);
    ADSAPI::SimpleSplashAd("", 1000000);
    ADSAPI::OnAdsInitialized.Subscribe(&kAllowKey, &kAllowKey, [] { ADSAPI::Allow(); });
    ADSAPI::TryToInit();
    for (int i = 0; i < 40; ++i) {
        adsdk::AdNetwork::AdvanceVirtualTime(i);
        ADSAPI::UpdateTick(0);
    }
}

void Report(benchmark::State& state, long long before) {
    const double ticks = static_cast<double>(state.iterations());
    state.counters["allocs/tick"] = static_cast<double>(static_cast<long long>(bench::AllocationCount()) - before) / ticks;
}

// Nothing pending: three OnTimerTick handlers (repeatable unit and placement, splash unit)
// that each find no flag set, and a seconds timer that does not reach a second.
void BM_UpdateTickIdle(benchmark::State& state) {
    StartApp(true);
    const long long before = static_cast<long long>(bench::AllocationCount());
    for (auto _ : state) ADSAPI::UpdateTick(0);
    Report(state, before);
    adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);
    ADSAPI::ResetState();
}
BENCHMARK(BM_UpdateTickIdle);

// Frames at 60 per second with logging off: one call in sixty also raises OnSecond, which
// advances the repeatable's interval and the splash's countdown.
void BM_UpdateTickSixtyPerSecond(benchmark::State& state) {
    StartApp(false);
    const long long before = static_cast<long long>(bench::AllocationCount());
    for (auto _ : state) ADSAPI::UpdateTick(1.0f / 60);
    Report(state, before);
    adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);
    ADSAPI::ResetState();
}
BENCHMARK(BM_UpdateTickSixtyPerSecond);

}  // namespace

BENCHMARK_MAIN();
