// Saved results: opening the page over 1,000 stored results (rows made on the first
// opening, reused on later ones), with and without drawing it, also with the counter far
// ahead of them, finding the stored ids, and one save through the window on a file store,
// its three commits and the sync included, also while another program reads the store.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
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
#include "platform/drawing/text_field.h"
#include "platform/runtime/time.h"
#include "results/results_store.h"
#include "results/save_window_script.h"
#include "results/saved_results_page_script.h"
#include "config/settings_table.h"

namespace {

namespace fs = std::filesystem;
using namespace ruler;

constexpr int kResults = 1000;

fs::path DataDir() {
    static const fs::path dir = fs::temp_directory_path() / ("results_bench_" + std::to_string(::getpid()));
    return dir;
}

// A file store holding `results` results, half of them two-value ones.
void FillStore(int results) {
    fs::remove_all(DataDir());
    platform::Prefs::Open(DataDir());
    platform::Prefs::DeleteAll();
    results::ResultsStore store;
    for (int i = 0; i < results; ++i) {
        const std::string name = "Result number " + std::to_string(i);
        if (i % 2) store.SaveRulerResultMode2(name, "12.50", "7.25", true);
        else store.SaveRulerResult(name, "3.10", false);
    }
}

std::unique_ptr<platform::Scene> MainScene() {
    platform::Display::SetDensity(platform::Density{400, 402});
    platform::Display::SetSize(1080, 2400);
    platform::Display::SetUiScale(2.5f);
    platform::Input::Reset();
    // The steady state after start: the splash and the introduction are gone.
    platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    locale::LocalesAPI::SetSystemLanguageOverride(10);
    auto scene = std::make_unique<platform::Scene>(1080, 2400);
    {
        platform::Scene::BuildScope build(*scene);
        app::BuildMainScene(*scene);
    }
    scene->StartPending();
    return scene;
}

void Frame(platform::Scene& scene) {
    platform::Time::BeginFrame(1.0f / 60);
    scene.Frame();
}

// The first opening: every row is made from the template. `draw` adds the first frame's
// drawing of the page (its visible rows' texts drawn for the first time).
void OpenFirst(benchmark::State& state, bool draw) {
    FillStore(kResults);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = MainScene();
        auto renderer = draw ? platform::Renderer::CreateSoftware(1080, 2400) : nullptr;
        if (renderer) renderer->Render(*scene);
        state.ResumeTiming();
        results::SavedResultsPageScript::Open();
        Frame(*scene);
        if (renderer) renderer->Render(*scene);
        benchmark::DoNotOptimize(results::SavedResultsPageScript::Current()->ShownRows());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
void BM_OpenPageFirstTime(benchmark::State& state) { OpenFirst(state, false); }
void BM_OpenPageFirstTimeDrawn(benchmark::State& state) { OpenFirst(state, true); }

// Later openings reuse the pool.
void BM_OpenPagePooled(benchmark::State& state) {
    FillStore(kResults);
    auto scene = MainScene();
    auto* page = results::SavedResultsPageScript::Current();
    results::SavedResultsPageScript::Open();
    for (auto _ : state) {
        page->OnClose();
        page->OnOpen();
        Frame(*scene);
    }
    state.counters["rows"] = page->ShownRows();
    state.counters["pool"] = static_cast<double>(page->resultLayoutScripts.size());
}

// A counter near its largest value over the same results: the page and the ids it lists
// come from what is stored, so this costs what BM_OpenPagePooled costs.
void BM_OpenPageCounterFarAhead(benchmark::State& state) {
    FillStore(kResults);
    config::stored::savedResultCounter.Set(INT_MAX - 1);
    auto scene = MainScene();
    auto* page = results::SavedResultsPageScript::Current();
    results::SavedResultsPageScript::Open();
    for (auto _ : state) {
        page->OnClose();
        page->OnOpen();
        Frame(*scene);
    }
    state.counters["rows"] = page->ShownRows();
}

void BM_StoredIdsCounterFarAhead(benchmark::State& state) {
    FillStore(kResults);
    for (auto _ : state) benchmark::DoNotOptimize(results::ResultsStore::StoredIds(INT_MAX));
}

// One press of the window's save control: the record, three committed writes, the sync,
// the toast.
void BM_SaveResult(benchmark::State& state) {
    FillStore(kResults);
    auto scene = MainScene();
    results::SaveWindowScript::Open(1);
    auto* window = results::SaveWindowScript::Current();
    window->inputField_Name->SetText("Kitchen shelf");
    window->inputField_Value1->SetText("42.17");
    for (auto _ : state) window->SaveResult();
    state.counters["count"] = results::ResultsStore::Current()->savedResultCount;
}

// The same while another program reads the store from an older snapshot (a second
// instance, a backup tool): a save must not wait for it.
void BM_SaveResultWhileAnotherProgramReads(benchmark::State& state) {
    FillStore(kResults);
    auto scene = MainScene();
    sqlite3* reader = nullptr;
    sqlite3_open_v2((DataDir() / "prefs.sqlite3").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
    results::SaveWindowScript::Open(1);
    auto* window = results::SaveWindowScript::Current();
    window->inputField_Name->SetText("Kitchen shelf");
    window->inputField_Value1->SetText("42.17");
    for (auto _ : state) window->SaveResult();
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
}

BENCHMARK(BM_OpenPageFirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPageFirstTimeDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPagePooled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPageCounterFarAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredIdsCounterFarAhead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveResult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveResultWhileAnotherProgramReads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ruler::platform::Prefs::Close();
    std::filesystem::remove_all(DataDir());
    return 0;
}
