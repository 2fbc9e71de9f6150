// The saved-results page over 2,000 and 100,000 stored results: the first opening (reading
// the store and making the rows, with the first frame drawn), one scroll step (a row's height,
// drawn), an idle frame with the page open and one after it closed, beside the plain ruler's
// idle frame for scale, the reading of the store alone that any opening has to do (with and
// without decoding every record), and what the opening costs beyond that reading. Idle frames
// run the scene's hooks only, as the window does when nothing changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "app/main_scene.h"
#include "locale/locales_api.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"
#include "results/results_store.h"
#include "results/saved_results_page_script.h"
#include "results/scroll_list.h"

namespace {
using namespace ruler;
using results::SavedResultsPageScript;

void Frame(platform::Scene& scene) {
    platform::Time::BeginFrame(1.0f / 60);
    scene.Frame();
}
void Frames(platform::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) Frame(scene);
}

// An in-memory store holding `count` results, half of them two-value ones (filled once per
// count: filling 100,000 takes a while).
void FillStore(int count) {
    static int filled = -1;
    if (filled == count) return;
    platform::Prefs::OpenInMemory();
    platform::Prefs::DeleteAll();
    results::ResultsStore store;
    const platform::Prefs::ReadBatch batch;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Result number " + std::to_string(i);
        if (i % 2) store.SaveRulerResultMode2(name, "12.50", "7.25", true);
        else store.SaveRulerResult(name, "3.10", false);
    }
    filled = count;
}

std::unique_ptr<platform::Scene> MainScene() {
    platform::Display::SetDensity(platform::Density{400, 402});
    platform::Display::SetSize(1080, 2400);
    platform::Display::SetUiScale(2.5f);
    platform::Input::Reset();
    platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    locale::LocalesAPI::SetSystemLanguageOverride(10);
    auto scene = std::make_unique<platform::Scene>(1080, 2400);
    {
        platform::Scene::BuildScope build(*scene);
        app::BuildMainScene(*scene);
    }
    scene->StartPending();
    Frames(*scene, 60);
    return scene;
}

void BM_PlainRulerIdleFrame(benchmark::State& state) {
    FillStore(0);
    auto scene = MainScene();
    for (auto _ : state) Frame(*scene);
}

void BM_PageOpen(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = MainScene();
        auto renderer = platform::Renderer::CreateSoftware(1080, 2400);
        renderer->Render(*scene);
        state.ResumeTiming();
        SavedResultsPageScript::Open();
        Frame(*scene);
        renderer->Render(*scene);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(SavedResultsPageScript::Current()->resultLayoutScripts.size());
        scene.reset();
        state.ResumeTiming();
    }
}

// Every record from the store, read and parsed: what an opening that decodes every record
// would cost at least.
void BM_ReadStoreOnly(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    results::RulerResult one;
    results::RulerResultMode2 two;
    for (auto _ : state) {
        const auto stored = results::ResultsStore::ReadStoredResults(INT_MAX);
        for (const auto& r : stored) {
            if (r.kind == 1) results::ResultsStore::ReadRulerResult(r.id, r.text, one);
            else results::ResultsStore::ReadRulerResult(r.id, r.text, two);
        }
        benchmark::DoNotOptimize(stored.data());
    }
}

// What any opening has to do, whatever it shows: every record read from the store, undecoded.
void BM_ReadStoreRecords(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto stored = results::ResultsStore::ReadStoredResults(INT_MAX);
        benchmark::DoNotOptimize(stored.data());
    }
}

// The opening (first frame drawn, as in BM_PageOpen) less the store read it cannot avoid, timed
// just before and just after it in the same iteration (their mean, so a machine getting busier
// or quieter meanwhile skews it less): what showing the page adds to reading the store.
void BM_PageOpenBeyondRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    FillStore(static_cast<int>(state.range(0)));
    double readSeconds = 0, openSeconds = 0;
    for (auto _ : state) {
        auto scene = MainScene();
        auto renderer = platform::Renderer::CreateSoftware(1080, 2400);
        renderer->Render(*scene);
        const auto timedRead = [] {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(results::ResultsStore::ReadStoredResults(INT_MAX).data());
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        const double readBefore = timedRead();
        const Clock::time_point openStart = Clock::now();
        SavedResultsPageScript::Open();
        Frame(*scene);
        renderer->Render(*scene);
        const double open = std::chrono::duration<double>(Clock::now() - openStart).count();
        const double read = (readBefore + timedRead()) / 2;
        readSeconds += read;
        openSeconds += open;
        state.SetIterationTime(std::max(0.0, open - read));
        scene.reset();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readSeconds / n * 1e3;
    state.counters["open_ms"] = openSeconds / n * 1e3;
}

void BM_PageScrollStep(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    auto scene = MainScene();
    auto renderer = platform::Renderer::CreateSoftware(1080, 2400);
    SavedResultsPageScript::Open();
    Frames(*scene, 60);
    renderer->Render(*scene);
    results::ScrollList* list = SavedResultsPageScript::Current()->scrollList.get();
    const float row = SavedResultsPageScript::Current()->rowHeight;
    float offset = 0;
    for (auto _ : state) {
        offset += row;
        if (offset > list->MaxOffset()) offset = 0;
        list->ScrollTo(offset);
        Frame(*scene);
        renderer->Render(*scene);
    }
}

void BM_PageIdleFrame(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    auto scene = MainScene();
    SavedResultsPageScript::Open();
    Frames(*scene, 60);
    for (auto _ : state) Frame(*scene);
}

void BM_AfterPageClosedIdleFrame(benchmark::State& state) {
    FillStore(static_cast<int>(state.range(0)));
    auto scene = MainScene();
    SavedResultsPageScript::Open();
    Frames(*scene, 60);
    SavedResultsPageScript::Current()->Close();
    Frames(*scene, 120);
    for (auto _ : state) Frame(*scene);
}

BENCHMARK(BM_PlainRulerIdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageOpen)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadStoreOnly)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStoreRecords)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOpenBeyondRead)
    ->Arg(2000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_PageScrollStep)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageIdleFrame)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AfterPageClosedIdleFrame)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
