// A language change with every label of the scene refreshing, and a lookup by key.
#include <benchmark/benchmark.h>

#include "app/main_scene.h"
#include "locale/locales_api.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"

namespace {
std::unique_ptr<ruler::platform::Scene> StartScene() {
    using namespace ruler::platform;
    Prefs::OpenInMemory();
    Display::SetDensity(Density{400, 402});
    Display::SetSize(1080, 2400);
    Display::SetUiScale(2.5f);
    auto scene = std::make_unique<Scene>(1080, 2400);
    {
        Scene::BuildScope build(*scene);
        ruler::app::BuildMainScene(*scene);
    }
    scene->StartPending();
    return scene;
}
}  // namespace

static void BM_LocaleSwitchWholeScene(benchmark::State& state) {
    auto scene = StartScene();
    for (int i = 0; i < ruler::locale::LocalesAPI::LocaleCount(); ++i) ruler::locale::LocalesAPI::SetNextLocale();
    for (auto _ : state) ruler::locale::LocalesAPI::SetNextLocale();
    state.counters["labels"] = static_cast<double>(ruler::locale::LocalesAPI::OnLocaled.Count());
}
BENCHMARK(BM_LocaleSwitchWholeScene)->Unit(benchmark::kMicrosecond);

static void BM_LookupByKey(benchmark::State& state) {
    auto scene = StartScene();
    for (auto _ : state) benchmark::DoNotOptimize(ruler::locale::LocalesAPI::GetIdFromKey("saveWindow.namePlaceholder"));
}
BENCHMARK(BM_LookupByKey);

BENCHMARK_MAIN();
