// The ruler's refresh on a warmed scene: the path a calibration drag runs every frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "ruler/ruler_canvas.h"

using ruler::scale::RulerCanvas;

namespace {
std::unique_ptr<ruler::platform::Scene> WarmScene() {
    ruler::platform::Prefs::OpenInMemory();
    ruler::platform::Display::SetDensity(ruler::platform::Density{400, 402});
    ruler::platform::Display::SetSize(1080, 2400);
    ruler::platform::Display::SetUiScale(2.5f);
    auto scene = std::make_unique<ruler::platform::Scene>(1080, 2400);
    {
        ruler::platform::Scene::BuildScope build(*scene);
        ruler::app::BuildMainScene(*scene);
    }
    scene->StartPending();
    return scene;
}
}  // namespace

static void BM_UpdateRulerValuesAndViewHor(benchmark::State& state) {
    auto scene = WarmScene();
    float step = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        // A drag step changes the factor a little each frame.
        step = step > 0.01f ? 0 : step + 0.0001f;
        RulerCanvas::correction = 1.0f + step;
        RulerCanvas::UpdateRulerValues();
        RulerCanvas::UpdateRulerViewHor();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateRulerValuesAndViewHor);

static void BM_UpdateRulerViewFull(benchmark::State& state) {
    auto scene = WarmScene();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        RulerCanvas::UpdateRulerValues();
        RulerCanvas::UpdateRulerView();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateRulerViewFull);

BENCHMARK_MAIN();
