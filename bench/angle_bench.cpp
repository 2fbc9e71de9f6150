// The angle mode's per-frame cost: one drag step of an arm (input, geometry, the reading's
// text), and the whole frame a moving finger makes with the protractor drawn into the
// software surface, at a phone's 1080x2400.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "app/main_scene.h"
#include "modes/angle_mode_controller.h"
#include "modes/main_controller.h"
#include "modes/mode_table.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/input.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/world/settings.h"

namespace {
using namespace ruler::platform;
using ruler::modes::AngleModeController;
using ruler::modes::MainController;

// The late update is the scene's to call; reached through a derived class's view of it.
struct Hooks : Component {
    static void Late(Component& c) { (c.*(&Hooks::LateUpdate))(); }
};

void Frame(Scene& scene) {
    Time::BeginFrame(1.0f / 60);
    scene.Frame();
}

std::unique_ptr<Scene> OpenAngle() {
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    Display::SetDensity(Density{400, 402});
    Display::SetSize(1080, 2400);
    Display::SetUiScale(401.0f / 160.0f);
    Input::Reset();
    auto scene = std::make_unique<Scene>(1080, 2400);
    {
        Scene::BuildScope build(*scene);
        ruler::app::BuildMainScene(*scene);
    }
    scene->StartPending();
    MainController::Current()->SetMode(ruler::modes::ModeNumber(ruler::modes::Mode::Angle));
    for (int i = 0; i < 120; ++i) Frame(*scene);
    return scene;
}

// A finger going round the pivot, a degree a step, at 300 pixels from it.
struct Circle {
    Vec2 centre;
    double degrees = 60;
    Vec2 Next() {
        degrees = std::fmod(degrees + 1, 360.0);
        const double r = degrees * 3.14159265358979 / 180;
        return {centre.x + 300 * static_cast<float>(std::cos(r)), centre.y + 300 * static_cast<float>(std::sin(r))};
    }
};

void BM_AngleDragStep(benchmark::State& state) {
    auto scene = OpenAngle();
    AngleModeController& mode = *MainController::Current()->ControllerOf<AngleModeController>();
    Circle circle{mode.pivot};
    const Vec2 end = mode.pivot + Vec2{mode.armLength[1] * 0.5f, mode.armLength[1] * 0.866f};
    Input::SetFrame({}, PointerState{end, true, true, false}, false);
    Hooks::Late(mode);
    for (int i = 0; i < 720; ++i) {  // warm: every reading's text length once
        Input::SetFrame({}, PointerState{circle.Next(), false, true, false}, false);
        Hooks::Late(mode);
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        Input::SetFrame({}, PointerState{circle.Next(), false, true, false}, false);
        Time::BeginFrame(1.0f / 60);
        Hooks::Late(mode);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AngleDragStep);

// The whole frame: the scene's frame with the arm moving, then the changed areas drawn.
void BM_AngleDragFrame(benchmark::State& state) {
    auto scene = OpenAngle();
    auto renderer = Renderer::CreateSoftware(1080, 2400);
    renderer->Render(*scene);
    AngleModeController& mode = *MainController::Current()->ControllerOf<AngleModeController>();
    Circle circle{mode.pivot};
    const Vec2 end = mode.pivot + Vec2{mode.armLength[1] * 0.5f, mode.armLength[1] * 0.866f};
    Input::SetFrame({Touch{0, end, TouchPhase::Began}}, {}, false);
    Frame(*scene);
    renderer->Render(*scene);
    for (auto _ : state) {
        Input::SetFrame({Touch{0, circle.Next(), TouchPhase::Moved}}, {}, false);
        Frame(*scene);
        renderer->Render(*scene);
    }
}
BENCHMARK(BM_AngleDragFrame)->Unit(benchmark::kMicrosecond);

// The protractor drawn whole, as after a resize: the worst single frame of the mode.
void BM_AngleFullFrame(benchmark::State& state) {
    auto scene = OpenAngle();
    auto renderer = Renderer::CreateSoftware(1080, 2400);
    renderer->Render(*scene);
    for (auto _ : state) {
        Frame(*scene);
        renderer->Invalidate();
        renderer->Render(*scene);
    }
}
BENCHMARK(BM_AngleFullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
