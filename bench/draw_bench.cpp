// Whole frames of the plain ruler and of a segment drag, with the drawing into the software
// surface, at a phone's 1080x2400 and a 4K monitor's 3840x2160. "Full" redraws after the
// whole scene changed (a new layout); "drag" is the frame a moving finger makes: the edge
// moves and the value changes.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main_scene.h"
#include "modes/main_controller.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/time.h"

namespace {
using namespace ruler::platform;

struct Screen {
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Renderer> renderer;
};

void Frame(Scene& scene) {
    Time::BeginFrame(1.0f / 60);
    scene.Frame();
}

Screen Open(int width, int height, int mode) {
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    Display::SetDensity(Density{400, 402});
    Display::SetSize(width, height);
    Display::SetUiScale(401.0f / 160.0f);
    Input::Reset();
    Screen s;
    s.scene = std::make_unique<Scene>(width, height);
    {
        Scene::BuildScope build(*s.scene);
        ruler::app::BuildMainScene(*s.scene);
    }
    s.scene->StartPending();
    if (mode != 1) ruler::modes::MainController::Current()->SetMode(mode);
    for (int i = 0; i < 120; ++i) Frame(*s.scene);  // transitions and eases settle
    s.renderer = Renderer::CreateSoftware(width, height);
    s.renderer->Render(*s.scene);  // warm the text cache
    return s;
}

// The plain ruler drawn whole, as after a new layout or a resize.
void BM_FullFrame(benchmark::State& state) {
    Screen s = Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    for (auto _ : state) {
        Frame(*s.scene);
        s.renderer->Invalidate();
        s.renderer->Render(*s.scene);
    }
}

// A finger dragging the segment's edge back and forth, three pixels a frame.
void BM_DragFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Screen s = Open(width, height, 2);
    const float y = static_cast<float>(height) / 2;
    float x = static_cast<float>(width) / 2;
    float step = 3;
    Input::SetFrame({Touch{0, {x, y}, TouchPhase::Began}}, {}, false);
    Frame(*s.scene);
    s.renderer->Render(*s.scene);
    for (auto _ : state) {
        if (x > static_cast<float>(width) * 0.8f || x < static_cast<float>(width) * 0.3f) step = -step;
        x += step;
        Input::SetFrame({Touch{0, {x, y}, TouchPhase::Moved}}, {}, false);
        Frame(*s.scene);
        s.renderer->Render(*s.scene);
    }
    Input::Reset();
}

BENCHMARK(BM_FullFrame)->Args({1080, 2400})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)->Args({1080, 2400})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
