// A whole drag frame at phone size (1080x2400): the frame's hooks, then layout and drawing
// into the software surface, with the edge loupe shown and with it switched off. The
// difference is what the loupe costs a drag frame: in the segment mode (the lens keeps still
// and only the edge's line moves) and in calibration (the ticks under the lens move with
// every step, so the whole lens is drawn again).
#include <benchmark/benchmark.h>

#include "app/main_scene.h"
#include "modes/edge_loupe.h"
#include "modes/main_controller.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/input.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/world/settings.h"

namespace {
using namespace ruler::platform;

struct Fixture {
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Renderer> renderer;
};

void Frame(Fixture& f, PointerState pointer) {
    Input::SetFrame({}, pointer, false);
    Time::BeginFrame(1.0f / 60);
    f.scene->Frame();
    f.renderer->Render(*f.scene);
}

Fixture StartDrag(int mode, bool loupe) {
    Prefs::OpenInMemory();
    Settings::LoadFromText(R"({"TEST_skipStartScreens": true})");
    Display::SetDensity(Density{400, 402});
    Display::SetSize(1080, 2400);
    Display::SetUiScale(401.0f / 160.0f);
    Input::Reset();
    Fixture f;
    f.scene = std::make_unique<Scene>(1080, 2400);
    {
        Scene::BuildScope build(*f.scene);
        ruler::app::BuildMainScene(*f.scene);
    }
    f.scene->StartPending();
    ruler::modes::EdgeLoupe::SetEnabled(loupe);
    f.renderer = Renderer::CreateSoftware(1080, 2400);
    ruler::modes::MainController::Current()->SetMode(mode);
    for (int i = 0; i < 150; ++i) Frame(f, {});  // the span's opening animation settles
    Frame(f, PointerState{{500, 2100}, true, true, false});
    return f;
}

void DragFrames(benchmark::State& state, int mode, bool loupe) {
    Fixture f = StartDrag(mode, loupe);
    float x = 500, step = 1;
    for (int i = 0; i < 200; ++i) Frame(f, PointerState{{x += step, 2100}, false, true, false});  // warm
    for (auto _ : state) {
        if (x >= 700 || x <= 300) step = -step;
        Frame(f, PointerState{{x += step, 2100}, false, true, false});
    }
    state.counters["loupeShown"] = f.scene->FindNode("edgeLoupe", true) ? 1 : 0;
}
}  // namespace

static void BM_SegmentDragFrameWithLoupe(benchmark::State& state) { DragFrames(state, 2, true); }
static void BM_SegmentDragFrameWithoutLoupe(benchmark::State& state) { DragFrames(state, 2, false); }
static void BM_CalibrationDragFrameWithLoupe(benchmark::State& state) { DragFrames(state, 0, true); }
static void BM_CalibrationDragFrameWithoutLoupe(benchmark::State& state) { DragFrames(state, 0, false); }
BENCHMARK(BM_SegmentDragFrameWithLoupe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentDragFrameWithoutLoupe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationDragFrameWithLoupe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationDragFrameWithoutLoupe)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
