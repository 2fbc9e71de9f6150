// One whole headless frame of the plain ruler at phone size: the frame's hooks, then layout
// and drawing into the software surface.
#include <benchmark/benchmark.h>

#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"

namespace {
struct Fixture {
    std::unique_ptr<ruler::platform::Scene> scene;
    std::unique_ptr<ruler::platform::Renderer> renderer;
};

Fixture Start(int mode) {
    using namespace ruler::platform;
    Prefs::OpenInMemory();
    // The steady state after start: the splash and the introduction are gone.
    Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    Display::SetDensity(Density{400, 402});
    Display::SetSize(1080, 2400);
    Display::SetUiScale(401.0f / 160.0f);
    Fixture f;
    f.scene = std::make_unique<Scene>(1080, 2400);
    {
        Scene::BuildScope build(*f.scene);
        ruler::app::BuildMainScene(*f.scene);
    }
    f.scene->StartPending();
    (void)mode;
    f.renderer = Renderer::CreateSoftware(1080, 2400);
    f.renderer->Render(*f.scene);  // warm the text cache
    return f;
}
}  // namespace

static void BM_HeadlessFramePlainRuler(benchmark::State& state) {
    Fixture f = Start(1);
    for (auto _ : state) {
        ruler::platform::Time::BeginFrame(1.0f / 60);
        f.scene->Frame();
        f.renderer->Render(*f.scene);
    }
}
BENCHMARK(BM_HeadlessFramePlainRuler)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
