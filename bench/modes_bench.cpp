// One drag step of each mode on a warmed scene (input, value, both text copies, labels),
// the level's frame, and an idle frame: the per-frame paths a user's finger drives.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "app/main_scene.h"
#include "modes/main_controller.h"
#include "modes/all_mode_controllers.h"
#include "platform/world/display.h"
#include "platform/runtime/input.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "ruler/mode0_controller.h"

using ruler::modes::MainController;
using ruler::platform::Input;
using ruler::platform::PointerState;
using ruler::platform::Touch;
using ruler::platform::TouchPhase;

namespace {

// The frame hooks are the scene's to call; the benchmark reaches them through a derived
// class's view of them, so the scene's own per-frame bookkeeping is not measured with them.
struct Hooks : ruler::platform::Component {
    static void Late(ruler::platform::Component& c) { (c.*(&Hooks::LateUpdate))(); }
    static void Early(ruler::platform::Component& c) { (c.*(&Hooks::Update))(); }
};

std::unique_ptr<ruler::platform::Scene> OpenMode(int mode) {
    ruler::platform::Prefs::OpenInMemory();
    ruler::platform::Display::SetDensity(ruler::platform::Density{400, 402});
    ruler::platform::Display::SetSize(1080, 2400);
    ruler::platform::Display::SetUiScale(2.5f);
    Input::Reset();
    auto scene = std::make_unique<ruler::platform::Scene>(1080, 2400);
    {
        ruler::platform::Scene::BuildScope build(*scene);
        ruler::app::BuildMainScene(*scene);
    }
    scene->StartPending();
    MainController::Current()->SetMode(mode);
    for (int i = 0; i < 120; ++i) {
        ruler::platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
    }
    return scene;
}

// A pointer sweeping back and forth over 600 pixels, one pixel per step.
struct Sweep {
    float x = 300;
    float step = 1;
    float Next() {
        if (x >= 900 || x <= 300) step = -step;
        return x += step;
    }
};

ruler::platform::Component& Controller(int mode) {
    MainController& m = *MainController::Current();
    ruler::platform::Component* c[] = {m.ControllerOf<ruler::scale::Mode0Controller>(), nullptr,           m.ControllerOf<ruler::modes::Mode2Controller>(),
                                       m.ControllerOf<ruler::modes::Mode3Controller>(), m.ControllerOf<ruler::modes::Mode4Controller>(), m.ControllerOf<ruler::modes::Mode5Controller>()};
    return *c[mode];
}

// The late update of a mode (where the measuring modes and calibration read their input)
// with the primary pointer held and moving. Scene construction is outside the counted loop.
void DragStep(benchmark::State& state, int mode) {
    auto scene = OpenMode(mode);
    ruler::platform::Component& controller = Controller(mode);
    Sweep sweep;
    Input::SetFrame({}, PointerState{{sweep.x, 1400}, true, true, false}, false);
    Hooks::Late(controller);
    for (int i = 0; i < 1300; ++i) {  // warm: every text length and every label position once
        Input::SetFrame({}, PointerState{{sweep.Next(), 1400}, false, true, false}, false);
        Hooks::Late(controller);
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        Input::SetFrame({}, PointerState{{sweep.Next(), 1400}, false, true, false}, false);
        ruler::platform::Time::BeginFrame(1.0f / 60);
        Hooks::Late(controller);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace

static void BM_CalibrationDragStep(benchmark::State& state) { DragStep(state, 0); }
static void BM_SegmentDragStep(benchmark::State& state) { DragStep(state, 2); }
static void BM_TwoEdgeDragStep(benchmark::State& state) { DragStep(state, 3); }
static void BM_TwoAxisDragStep(benchmark::State& state) { DragStep(state, 4); }
BENCHMARK(BM_CalibrationDragStep);
BENCHMARK(BM_SegmentDragStep);
BENCHMARK(BM_TwoEdgeDragStep);
BENCHMARK(BM_TwoAxisDragStep);

// The same step through the touch list. Handing the list to Input copies a vector, which is
// the harness's cost, so only the mode's own allocations are counted.
static void BM_SegmentTouchDragStep(benchmark::State& state) {
    auto scene = OpenMode(2);
    ruler::platform::Component& controller = Controller(2);
    Sweep sweep;
    std::vector<Touch> touches{Touch{0, {sweep.x, 1400}, TouchPhase::Began}};
    Input::SetFrame(touches, {}, false);
    Hooks::Late(controller);
    touches[0].phase = TouchPhase::Moved;
    std::size_t modeAllocations = 0;
    for (auto _ : state) {
        touches[0].position.x = sweep.Next();
        Input::SetFrame(touches, {}, false);
        const std::size_t before = bench::AllocationCount();
        Hooks::Late(controller);
        modeAllocations += bench::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(modeAllocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SegmentTouchDragStep);

// The level's frame under a slowly changing tilt: smoothing, bubbles, lines, two numbers.
static void BM_LevelFrame(benchmark::State& state) {
    auto scene = OpenMode(5);
    ruler::platform::Component& controller = Controller(5);
    float t = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        t = t > 1 ? -1 : t + 0.001f;
        Input::SetAcceleration({t, -t * 0.5f, -0.8f});
        Hooks::Early(controller);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelFrame);

// An open mode's own frame with no input: nothing to format, nothing to allocate.
static void BM_IdleModeFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    auto scene = OpenMode(mode);
    ruler::platform::Component& controller = Controller(mode);
    Input::Clear();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        ruler::platform::Time::BeginFrame(1.0f / 60);
        Hooks::Early(controller);
        Hooks::Late(controller);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleModeFrame)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(5);

// The whole scene's idle frame in an open mode, for comparison: what the frame costs around
// the mode (every component's hooks and the scene's bookkeeping).
static void BM_IdleSceneFrame(benchmark::State& state) {
    auto scene = OpenMode(static_cast<int>(state.range(0)));
    Input::Clear();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        ruler::platform::Time::BeginFrame(1.0f / 60);
        scene->Frame();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleSceneFrame)->Arg(2)->Arg(5);

BENCHMARK_MAIN();
