// The app's edge: the command line, the headless script loop, the window loop and the tour.
// Every failure here ends as one line on stderr and exit status 2.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/simulated/adsdk.h"
#include "platform/harness/app_host.h"
#include "platform/world/assets.h"
#include "platform/world/bridge.h"
#include "platform/harness/calls.h"
#include "platform/runtime/clock.h"
#include "platform/world/desktop_scale.h"
#include "platform/world/display.h"
#include "platform/world/event_wait.h"
#include "platform/harness/dump.h"
#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/input.h"
#include "platform/world/input_file.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/log.h"
#include "platform/harness/options.h"
#include "platform/world/overlay_host.h"
#include "platform/world/prefs.h"
#include "platform/world/private_files.h"
#include "platform/drawing/font_arrivals.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/harness/script.h"
#include "platform/harness/startup_probe.h"
#include "platform/harness/state_request.h"
#include "platform/simulated/services_platform.h"
#include "platform/world/settings.h"
#include "platform/world/whole_file.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/text_input.h"
#include "platform/drawing/theme.h"
#include "platform/harness/stored_theme.h"
#include "platform/world/system_look.h"
#include "platform/runtime/time.h"
#include "platform/harness/tour.h"
#include "platform/drawing/ui_events.h"
#include "platform/world/window.h"

namespace ruler::platform {
namespace {
namespace fs = std::filesystem;

constexpr Density kHeadlessDensity{400, 402};
constexpr const char* kHeadlessMonitor = "headless";
// The first window: a phone's shape, tall enough for the whole home page at the interface
// scale, never larger than the usable part of its screen.
constexpr float kWindowUnitsWide = 400;
constexpr float kWindowUnitsTall = 720;
constexpr int kFallbackWindowWidth = 400;  // when the screen's size is unknown
constexpr int kFallbackWindowHeight = 720;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

int Fail(const std::string& message) {
    std::fprintf(stderr, "ruler: %s\n", message.c_str());
    return 2;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::string why;
    std::optional<std::string> read = ReadInputFile(path, why);
    if (!read) {
        error = path + ": " + why;
        return false;
    }
    text = std::move(*read);
    return true;
}

bool CheckReadable(const std::string& option, const std::string& path, std::string& error) {
    std::string text;
    if (path.empty() || ReadFile(path, text, error)) return true;
    error = "cannot read " + option + " file " + error;
    return false;
}

// Same rule as Scene::FindNode: the node's name, or a suffix of its path at a "/".
bool NameMatches(const Node& n, std::string_view key) {
    if (n.Name() == key) return true;
    const std::string path = n.Path();
    return path == key ||
           (path.size() > key.size() && path.ends_with(key) && path[path.size() - key.size() - 1] == '/');
}

template <class Visit>
bool VisitSubtree(Node& n, const Visit& visit) {
    if (visit(n)) return true;
    for (const auto& child : n.Children())
        if (VisitSubtree(*child, visit)) return true;
    return false;
}

// Runs the frames of a headless run: the script's steps, or the tour's pages.
class HeadlessRunner {
public:
    HeadlessRunner(Scene& scene, const Options& options) : scene_(scene), options_(options) {}

    // One frame at the current frame time, with whatever input is set.
    void Frame() {
        Time::BeginFrame(static_cast<float>(frameTime_));
        FrameHooks::RunWaitUntilDue(Time::RealtimeSinceStartup());
        FrameHooks::RunFrameStart();
        scene_.Frame();
        FrameHooks::RunFrameEnd();
    }
    void IdleFrames(long long count) {
        for (long long i = 0; i < count; ++i) {
            Input::Clear();
            Frame();
        }
    }
    // A frame with this input; afterwards no touch, no button and no back key.
    void InputFrame(std::vector<Touch> touches, PointerState pointer, bool backKey) {
        lastPointer_ = pointer.position;
        Input::SetFrame(std::move(touches), pointer, backKey);  // keys set for this frame stay
        Frame();
        Input::Clear();
    }
    void TouchFrame(int id, Vec2 at, TouchPhase phase) { InputFrame({Touch{id, at, phase}}, NoButton(), false); }

    bool Run(const ScriptStep& s, std::string& error) {
        std::string why;
        const bool ok = std::visit([&](const auto& action) { return Do(action, why); }, s.action);
        if (!ok) error = "script line " + std::to_string(s.line) + ": " + why;
        return ok;
    }

    bool Shot(const fs::path& path, std::string& error) {
        if (!renderer_) renderer_ = Renderer::CreateSoftware(scene_.ScreenWidth(), scene_.ScreenHeight());
        if (!renderer_) {
            error = "cannot create an offscreen renderer";
            return false;
        }
        std::error_code ec;
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        renderer_->Render(scene_);
        if (!renderer_->SavePng(path.string())) {
            error = "cannot write screenshot " + path.string();
            return false;
        }
        return true;
    }

    // Relative names of screenshot and dump steps resolve against --shots.
    fs::path OutputPath(const std::string& file) const {
        const fs::path p(file);
        return p.is_absolute() || options_.shotsDir.empty() ? p : fs::path(options_.shotsDir) / p;
    }

private:
    PointerState NoButton() const { return {lastPointer_, false, false, false}; }

    bool Do(const step::Frames& s, std::string&) {
        IdleFrames(s.count);
        return true;
    }
    bool Do(const step::Wait& s, std::string&) {
        IdleFrames(WaitFrames(s.seconds, frameTime_));
        return true;
    }
    bool Do(const step::FrameTime& s, std::string&) {
        frameTime_ = s.seconds;
        return true;
    }
    bool Do(const step::Touches& s, std::string&) {
        InputFrame(s.touches, NoButton(), false);
        return true;
    }
    bool Do(const step::Drag& s, std::string&) {
        TouchFrame(s.id, s.from, TouchPhase::Began);
        for (int k = 1; k <= s.frames; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(s.frames);
            const Vec2 at = k == s.frames ? s.to : s.from + (s.to - s.from) * f;
            TouchFrame(s.id, at, TouchPhase::Moved);
        }
        TouchFrame(s.id, s.to, TouchPhase::Ended);
        return true;
    }
    bool Do(const step::Pointer& s, std::string&) {
        InputFrame({}, s.state, false);
        return true;
    }
    bool Do(const step::Press& s, std::string& error) {
        const Rect screen{0, 0, static_cast<float>(scene_.ScreenWidth()), static_cast<float>(scene_.ScreenHeight())};
        Node* target = nullptr;
        bool matched = false;
        scene_.ForEachNode([&](Node& n) {
            if (target || !NameMatches(n, s.name)) return;
            matched = true;
            const Rect area = Rect::Intersect(n.ClipRect(), screen);
            if (n.ActiveInHierarchy() && area.w > 0 && area.h > 0) target = &n;
        });
        if (!target) {
            error = matched ? "press: \"" + s.name + "\" matches no active node on screen"
                            : "press: no node matches \"" + s.name + "\"";
            return false;
        }
        const Vec2 at = Rect::Intersect(target->ClipRect(), screen).Center();
        TouchFrame(0, at, TouchPhase::Began);
        TouchFrame(0, at, TouchPhase::Ended);
        return true;
    }
    bool Do(const step::Call& s, std::string& error) {
        const Calls::Entry* entry = Calls::Find(s.operation);
        if (!entry) {
            error = "call: unknown operation \"" + s.operation + "\"";
            return false;
        }
        try {
            Component* instance = nullptr;
            if (!entry->className.empty() && !(instance = FindInstance(entry->className, s.on, error))) {
                error = "call " + s.operation + ": " + error;
                return false;
            }
            if (const std::optional<CallValue> value = entry->Invoke(instance, CallArgs(s.args))) {
                // A result is the script's to see: one line on stdout, and the dump's "returned".
                std::printf("%s -> %s\n", s.operation.c_str(), CallResults::ValueText(*value).c_str());
                CallResults::Add({Time::FrameCount(), s.operation, *value});
            }
        } catch (const CallError& e) {
            error = "call " + s.operation + ": " + e.what();
            return false;
        }
        return true;
    }
    bool Do(const step::Type& s, std::string& error) {
        Node* node = scene_.FindNode(s.node, true);
        if (!node) node = scene_.FindNode(s.node);
        if (!node) {
            error = "type: no node matches \"" + s.node + "\"";
            return false;
        }
        TextInputTarget* field = nullptr;
        VisitSubtree(*node, [&](Node& n) {
            for (const auto& c : n.Components())
                if (c->IsAlive() && (field = dynamic_cast<TextInputTarget*>(c.get()))) return true;
            return false;
        });
        if (!field) {
            error = "type: no text input field on \"" + s.node + "\"";
            return false;
        }
        field->SetTextAsTyped(s.text);
        return true;
    }
    bool Do(const step::BackKey&, std::string&) {
        InputFrame({}, NoButton(), true);
        return true;
    }
    // A key as the window delivers it: the focused field takes editing keys (and types the
    // character of a text key); any other is this frame's key press, Escape also the back key.
    bool Do(const step::Key& s, std::string&) {
        std::vector<KeyPress> keys;
        if (TextField* field = TextField::Focused(); field && (field->HandleKey(s.key) || TypesText(s.key))) {
            if (TypesText(s.key)) field->InsertText(TypedCharacter(s.key));
        } else {
            keys.push_back(s.key);
        }
        Input::SetKeys(std::move(keys));
        InputFrame({}, NoButton(), s.key.name == "Escape");
        return true;
    }
    // The window moved to another monitor: the window system now reports its name and
    // density (the screen keeps its size); one frame lets the app follow.
    bool Do(const step::DisplayChange& s, std::string&) {
        Display::SetMonitor({s.name, Display::GetMonitor().width, Display::GetMonitor().height});
        Display::SetDensity(s.density, DensityOrigin::System);
        IdleFrames(1);
        return true;
    }
    bool Do(const step::Accel& s, std::string&) {
        Input::SetAcceleration(s.value);
        return true;
    }
    // The screen changes size as a window's does, then one frame runs.
    bool Do(const step::Resize& s, std::string&) {
        Display::SetSize(s.width, s.height);
        scene_.SetScreenSize(s.width, s.height);
        renderer_.reset();  // screenshots take the new size
        IdleFrames(1);
        return true;
    }
    bool Do(const step::Clock& s, std::string& error) { return WallClock::Jump(s.iso, error); }
    bool Do(const step::Ads& s, std::string& error) {
        const auto& handler = ScriptHooks::GetAdsHandler();
        if (!handler) return true;
        std::string why;
        if (handler(s.json, why)) return true;
        error = "ads: " + (why.empty() ? std::string("rejected") : why);
        return false;
    }
    bool Do(const step::Screenshot& s, std::string& error) { return Shot(OutputPath(s.file), error); }
    bool Do(const step::Dump& s, std::string& error) { return WriteDump(scene_, OutputPath(s.file), error); }

    // The instance a call acts on: with `on`, the class's component on that node or below it;
    // else the first active instance, else the first one.
    Component* FindInstance(const std::string& className, const std::string& on, std::string& error) {
        if (!on.empty()) {
            Node* node = scene_.FindNode(on, true);
            if (!node) node = scene_.FindNode(on);
            if (!node) {
                error = "no node matches \"" + on + "\"";
                return nullptr;
            }
            Component* found = nullptr;
            VisitSubtree(*node, [&](Node& n) {
                for (const auto& c : n.Components())
                    if (c->IsAlive() && className == c->ClassName()) {
                        found = c.get();
                        return true;
                    }
                return false;
            });
            if (!found) error = "no " + className + " on \"" + on + "\" or below it";
            return found;
        }
        const std::vector<Component*> all = scene_.ComponentsByClass(className);
        for (Component* c : all)
            if (c->IsActiveAndEnabled()) return c;
        if (all.empty()) error = "no instance of " + className;
        return all.empty() ? nullptr : all.front();
    }

    Scene& scene_;
    const Options& options_;
    double frameTime_ = kDefaultFrameTime;
    Vec2 lastPointer_{};
    std::unique_ptr<Renderer> renderer_;
};

void BuildScene(Scene& scene, const AppDefinition& app) {
    {
        Scene::BuildScope build(scene);
        if (app.buildScene) app.buildScene(scene);
    }
    if (app.afterBuild) app.afterBuild(scene);
    UiEvents::Reset();
    UiEvents::Install(scene);
    // A full-screen ad is modal: buttons under it get nothing (its own close control does),
    // and the modes, which read touches themselves, see no touch while it is open. Keys
    // stay for the app's keyboard handler, which answers Escape for the ad's close control
    // and lets no other key through.
    scene.dispatchInput = [dispatch = scene.dispatchInput] {
        const bool modal = adsdk::AdNetwork::IsFullScreenAdOpen();
        if (dispatch) dispatch();
        if (modal) Input::ClearPointers();
    };
}

// The simulated ad network: headless on the virtual clock (events due by a frame are
// delivered before it runs, so scripts replay exactly), in the window on real time with ads
// left open until the user closes them. Its behaviour comes from --ads.
bool StartAdNetwork(const Options& options, bool headless, std::string& error) {
    adsdk::NetworkSettings settings;
    if (!headless) settings.closeAfter.reset();
    adsdk::AdNetwork::Reset(headless ? adsdk::ClockMode::Virtual : adsdk::ClockMode::RealTime, settings);
    if (!options.adsPath.empty()) {
        std::string text;
        if (!ReadFile(options.adsPath, text, error)) return false;
        const std::string problem = adsdk::AdNetwork::ConfigureFromText(text);
        if (!problem.empty()) {
            error = "--ads " + options.adsPath + ": " + problem;
            return false;
        }
    }
    FrameHooks::AddWaitUntilDue([](double now) { adsdk::AdNetwork::AdvanceVirtualTime(now); });
    ScriptHooks::SetAdsHandler([](const std::string& json, std::string& why) {
        why = adsdk::AdNetwork::ApplyStepText(json);
        return why.empty();
    });
    return true;
}

// The interface scale. Headless runs are the phone: density / 160. A window follows the
// desktop: the desktop's own scale where one is set, else density / 96 (96 dpi is scale 1).
// --ui-scale wins over both. Without any density the interface keeps unit scale.
float UiScaleFor(std::optional<Density> density, const Options& options, bool window) {
    if (options.uiScale) return *options.uiScale;
    if (window)
        if (const std::optional<float> desktop = DesktopScale()) return *desktop;
    const float base = window ? 96.0f : 160.0f;
    return density ? (density->xdpi + density->ydpi) / 2 / base : 1.0f;
}

// A scale that changes while the app runs (a browser's zoom) becomes the interface's, unless
// --ui-scale fixes one; the interface canvas follows it in the frame. The ruler keeps its
// density: a zoom changes how many device pixels a CSS pixel is, not how many make an inch.
// True when the scale changed.
bool FollowLiveScale(const Options& options) {
    if (options.uiScale || !DesktopScaleIsLive()) return false;
    const std::optional<float> scale = DesktopScale();
    if (!scale || *scale == Display::UiScale()) return false;
    Display::SetUiScale(*scale);
    return true;
}

void ApplyDensity(std::optional<Density> density, const Options& options, bool window = false) {
    Display::SetDensity(density, !density ? DensityOrigin::None
                                 : options.dpi ? DensityOrigin::Option
                                               : DensityOrigin::System);
    Display::SetUiScale(UiScaleFor(density, options, window));
}

// The phone a headless run pretends to be: addresses and mails go to the dump, not to
// programs; the sensor is the script's accel steps; the screen and density from the options.
void PrepareHeadless(const Options& options) {
    Bridge::SetRecordOnly(true);
    Display::SetWindow(false);
    Input::SetHasAccelerometer(true);
    Display::SetSize(options.screenWidth, options.screenHeight);
    Display::SetMonitor({kHeadlessMonitor, options.screenWidth, options.screenHeight});
    ApplyDensity(options.dpi ? options.dpi : std::optional<Density>(kHeadlessDensity), options);
}

int RunScript(const Options& options, const AppDefinition& app, const std::vector<ScriptStep>& steps) {
    PrepareHeadless(options);
    Scene scene(options.screenWidth, options.screenHeight);
    BuildScene(scene, app);
    StartupMark("scene built");
    HeadlessRunner runner(scene, options);
    scene.StartPending();
    StartupMark("scene started");
    if (StartupProbe()) {
        runner.IdleFrames(1);
        if (auto renderer = Renderer::CreateSoftware(scene.ScreenWidth(), scene.ScreenHeight())) renderer->Render(scene);
        ReportFirstFrame();
        return 0;
    }
    std::string error;
    for (const ScriptStep& s : steps) {
        if (!runner.Run(s, error)) return Fail(error);
        if (Bridge::QuitRequested()) break;  // the app's quit control ends the run cleanly
    }
    if (options.scriptPath.empty()) runner.IdleFrames(1);
    if (!options.dumpPath.empty() && !WriteDump(scene, options.dumpPath, error)) return Fail(error);
    return 0;
}

int RunTour(const Options& options, const AppDefinition& app, const fs::path& dir) {
    PrepareHeadless(options);
    Scene scene(options.screenWidth, options.screenHeight);
    BuildScene(scene, app);
    HeadlessRunner runner(scene, options);
    scene.StartPending();
    runner.IdleFrames(1);
    std::string error;
    auto shoot = [&](int index, const std::string& name) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", index);
        const fs::path path = dir / (prefix + name + ".png");
        if (!runner.Shot(path, error)) return false;
        std::printf("%s\n", path.string().c_str());
        return true;
    };
    const auto& pages = Tour::Pages();
    if (pages.empty()) return shoot(1, "start") ? 0 : Fail(error);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].show) pages[i].show(scene);
        runner.IdleFrames(pages[i].settleFrames);
        if (!shoot(static_cast<int>(i) + 1, pages[i].name)) return Fail(error);
    }
    return 0;
}

std::unique_ptr<Window> OpenWindow(const Options& options) {
    if (options.screenGiven) return Window::Open(options.screenWidth, options.screenHeight, "Ruler");
    return Window::Open(kFallbackWindowWidth, kFallbackWindowHeight, "Ruler", true);
}

// Keeps the window large enough for every page at two thirds of its size or more, so no
// text shrinks past reading; on a screen too small for that, as large as the screen allows
// in the same shape.
void SetMinimumWindowSize(Window& window, float scale, float pixelsPerUnit) {
    float w = kSmallestPageWidth * scale * 2 / 3, h = kSmallestPageHeight * scale * 2 / 3;
    if (const auto usable = window.UsableScreenSize()) {
        const float room = std::min({1.0f, static_cast<float>(usable->first) * 0.95f / w,
                                     static_cast<float>(usable->second) * 0.92f / h});
        w *= room;
        h *= room;
    }
    window.SetMinimumSize(static_cast<int>(w / pixelsPerUnit), static_cast<int>(h / pixelsPerUnit));
}

// Sizes a window opened without --screen from the screen it opened on, and shows it.
void SizeFirstWindow(Window& window, std::optional<Density> density, const Options& options) {
    const float scale = UiScaleFor(density, options, true);
    if (options.screenGiven) {
        SetMinimumWindowSize(window, scale, 1);
        return;
    }
    int w = static_cast<int>(std::lround(kWindowUnitsWide * scale));
    int h = static_cast<int>(std::lround(kWindowUnitsTall * scale));
    if (const auto usable = window.UsableScreenSize()) {
        // Leave room for the window's frame and title; keep the phone's shape when cut down.
        const int maxW = usable->first * 95 / 100, maxH = usable->second * 92 / 100;
        if (h > maxH) {
            w = std::max(1, w * maxH / h);
            h = maxH;
        }
        w = std::min(w, maxW);
    }
    // SDL sizes windows in window units: on a high-density (Wayland, macOS) screen these are
    // larger than pixels.
    const float pixelsPerUnit = window.Width() > 0 && kFallbackWindowWidth > 0
                                    ? static_cast<float>(window.Width()) / static_cast<float>(kFallbackWindowWidth)
                                    : 1.0f;
    SetMinimumWindowSize(window, scale, pixelsPerUnit);
    window.SizeAndShow(static_cast<int>(static_cast<float>(w) / pixelsPerUnit),
                       static_cast<int>(static_cast<float>(h) / pixelsPerUnit));
}

// Opens the window, reads the density and gives the first window its size.
std::unique_ptr<Window> OpenWindowWithDensity(const Options& options, std::optional<Density>& density) {
    std::unique_ptr<Window> window = OpenWindow(options);
    density = options.dpi;
    if (window && !options.dpi) density = window->QueryDensity();
    if (window) SizeFirstWindow(*window, density, options);
    return window;
}

// Wakes the window loop's event wait from any thread.
void PostWakeEvent() {
    static const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// Whether this frame's input needs a follow-up frame (a touch or the mouse button, whose
// release and end phases may come a frame later, or the back key). Read before the frame
// runs: a modal page (an open ad) clears the pointers it took, and a release the window
// holds for the next frame would otherwise wait for the next event.
bool HadInput() {
    const PointerState mouse = Input::RawMouse();
    return !Input::Touches().empty() || mouse.down || mouse.held || mouse.up || Input::BackKeyDown();
}

// Sleeps until the next frame is due: at `until` when given, or (idle, with no time asked
// for) until an event comes. A pending event ends the wait early, once half a period passed
// since the last frame.
void WaitForFrame(std::chrono::steady_clock::time_point last, std::chrono::steady_clock::duration period,
                  std::optional<std::chrono::steady_clock::time_point> until) {
    using Clock = std::chrono::steady_clock;
    for (auto now = Clock::now(); !until || now < *until; now = Clock::now()) {
        const bool pending = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
        if (pending && now >= last + period / 2) break;
        if (pending) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(last + period / 2 - now).count();
            SDL_Delay(static_cast<Uint32>(ms));
        } else if (until) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
            WaitForEvent(static_cast<int>(std::min<long long>(ms, INT_MAX)));
        } else {
            WaitForEvent(-1);
        }
    }
}

// Time between frames: the app's target frame rate (Bridge::SetTargetFrameRate), 60 a second
// when none is set, never faster than 240 nor slower than one a second.
std::chrono::steady_clock::duration FramePeriod() {
    const int asked = Bridge::TargetFrameRate();
    const int fps = asked > 0 ? std::clamp(asked, 1, 240) : 60;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

int RunWindow(Window& window, std::optional<Density> density, const Options& options, const AppDefinition& app) {
    using Clock = std::chrono::steady_clock;
    Display::SetWindow(true);
    Display::SetSize(window.Width(), window.Height());
    int displayIndex = SDL_GetWindowDisplayIndex(window.Handle());
    Display::SetMonitor(window.QueryMonitor());
    ApplyDensity(density, options, true);
    Scene scene(window.Width(), window.Height());
    BuildScene(scene, app);
    StartupMark("scene built");
    std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window.Handle());
    if (!renderer) return Fail("cannot create a renderer for the window");
    scene.StartPending();
    StartupMark("scene started");

    // Frames run at the app's target frame rate (60 a second unless it set another) while
    // something moves, is touched or asks for its next frame;
    // otherwise the loop sleeps in the event wait until an event comes or the earliest time a
    // timer asked for (FrameWake), so an idle window costs nothing. An event wakes it early,
    // but frames stay at least half a period apart. The scene is drawn only when something
    // visible changed.
    FrameWake::SetNotifier(PostWakeEvent);
    auto period = FramePeriod();
    auto last = Clock::now();
    auto next = last + period;
    bool idle = false;
    std::optional<Clock::time_point> due;
    unsigned long long presented = Node::ChangeCount() + 1;
    bool askedSystemLook = false;
    unsigned fontArrivals = FontArrivals::Generation();
    for (;;) {
        WaitForFrame(last, period, idle ? due : std::optional<Clock::time_point>(next));
        period = FramePeriod();
        const auto now = Clock::now();
        next = std::max(next + period, now);
        if (!window.PumpEvents()) break;
        // Moved to another monitor: its name, size and density (unless --dpi fixes one).
        if (const int index = SDL_GetWindowDisplayIndex(window.Handle()); index >= 0 && index != displayIndex) {
            displayIndex = index;
            Display::SetMonitor(window.QueryMonitor());
            // The interface keeps its scale; the ruler follows the new density.
            if (!options.dpi) {
                const std::optional<Density> d = window.QueryDensity();
                Display::SetDensity(d, d ? DensityOrigin::System : DensityOrigin::None);
            }
            presented = Node::ChangeCount() + 1;
        }
        if (FollowLiveScale(options)) presented = Node::ChangeCount() + 1;
        if (window.WasResized()) {
            Display::SetSize(window.Width(), window.Height());
            scene.SetScreenSize(window.Width(), window.Height());
            renderer->Resize(window.Width(), window.Height());
            presented = Node::ChangeCount() + 1;
        }
        // Back in the app: the desktop's look may have changed meanwhile.
        if (window.WasFocused() && askedSystemLook) SystemLook::StartReading();
        // A window system that keeps no copy of a covered window (no compositing) asks for
        // its pixels again: the whole window is drawn and shown.
        if (window.WasExposed()) {
            renderer->Invalidate();
            presented = Node::ChangeCount() + 1;
        }
        // A font file arrived (the browser fetches large script faces when text needs them):
        // the texts are measured and drawn again with it.
        if (const unsigned arrivals = FontArrivals::Generation(); arrivals != fontArrivals) {
            fontArrivals = arrivals;
            presented = Node::ChangeCount() + 1;
        }
        // Measured time. After an idle sleep that is the real time that passed (the timers
        // count it, as if every frame had run); otherwise it is capped, so that a stall (a
        // dragged window, a debugger) is one long frame.
        const double elapsed = std::chrono::duration<double>(now - last).count();
        const double dt = idle ? elapsed : std::min(elapsed, 0.25);
        last = now;
        const unsigned long long changesBefore = Node::ChangeCount();
        const bool hadInput = HadInput();
        FrameWake::BeginFrame();
        Time::BeginFrame(static_cast<float>(dt));
        FrameHooks::RunFrameStart();
        scene.Frame();
        FrameHooks::RunFrameEnd();
        idle = Node::ChangeCount() == changesBefore && !hadInput && !FrameWake::FrameRequested();
        // A due time is rounded up to the frame the loop would have run then, so
        // the timers fire in the same frame as if no frame had been skipped. One far ahead (a
        // reminder next month) is looked at again after a day.
        due.reset();
        if (const double in = std::min(FrameWake::DueIn(), 86400.0); std::isfinite(in))
            due = now + period * static_cast<long long>(std::ceil(in / std::chrono::duration<double>(period).count() - 1e-9));
        if (const std::optional<std::string> path = StateRequest::Take()) {
            std::string error;
            if (!WriteDump(scene, *path, error)) std::fprintf(stderr, "ruler: the state was not written: %s\n", error.c_str());
        }
        if (Node::ChangeCount() != presented) {
            renderer->Render(scene);
            renderer->Present();
            presented = Node::ChangeCount();
            if (StartupProbe()) {
                ReportFirstFrame();
                break;
            }
            // The desktop's preferred look is asked once the first frame is up: start-up
            // waits for nothing, and a dark desktop's answer recolours the next frame.
            if (!askedSystemLook) {
                askedSystemLook = true;
                SystemLook::StartReading();
            }
        }
        if (Bridge::QuitRequested()) break;
    }
    SystemLook::StopReading();
    FrameWake::SetNotifier(nullptr);
    Prefs::Save();
    std::string error;
    if (!options.exitDumpPath.empty() && !WriteDump(scene, options.exitDumpPath, error)) return Fail(error);
    return 0;
}

// The look of this run: --theme if given, else the stored choice (the system's look follows
// once a window has asked the desktop; until then, and in headless runs, light).
void ApplyTheme(const Options& options, bool window) {
    Theme::Reset();
    if (window)
        if (const std::optional<Look> look = SystemLook::Immediate()) Theme::SetSystemLook(*look);
    ApplyStoredTheme();
    if (!options.theme.empty()) Theme::Set(options.theme);
}

bool OpenPrefs(const Options& options, bool inMemoryByDefault, std::string& error) {
    if (options.dataDir.empty()) {
        if (inMemoryByDefault) Prefs::OpenInMemory();
        else Prefs::Open(Prefs::DefaultDataDir());  // falls back to memory (and says so) itself
        return true;
    }
    std::error_code ec;
    CreatePrivateDirectories(options.dataDir, ec);
    if (ec || !fs::is_directory(options.dataDir, ec)) {
        error = "cannot create --data-dir " + options.dataDir + (ec ? ": " + ec.message() : "");
        return false;
    }
    Prefs::Open(options.dataDir);
    return true;
}

// --export-results: the saved results of the data directory as CSV, to a file or to
// standard output, and nothing else runs.
int ExportResults(const Options& options, const AppDefinition& app) {
    std::string error;
    if (!app.savedResultsCsv) return Fail("this build cannot export saved results");
    if (!OpenPrefs(options, false, error)) return Fail(error);
    // A store that could not be read at all would export as an empty table: say so instead.
    if (Prefs::Condition().state == PrefsCondition::State::NotOpened) {
        const PrefsCondition condition = Prefs::Condition();
        Prefs::Close();
        return Fail("cannot read the saved results in " + condition.file.string() +
                    (condition.detail.empty() ? "" : ": " + condition.detail));
    }
    const std::string csv = app.savedResultsCsv();
    Prefs::Close();
    const std::string& path = options.exportResultsPath;
    if (path == "-") {
        if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0)
            return Fail(std::string("cannot write the saved results to standard output: ") + std::strerror(errno));
        return 0;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Fail("cannot write the saved results to " + path + ": is a directory");
    // Whole or not at all: a full disk leaves no empty or cut-off table behind.
    if (!WriteWholeFile(path, csv, error)) return Fail("cannot write the saved results to " + path + ": " + error);
    return 0;
}

int Run(int argc, char** argv, const AppDefinition& app) {
    std::string error;
    const std::optional<Options> parsed = ParseOptions(std::vector<std::string>(argv + (argc > 0), argv + argc), error);
    if (!parsed) return Fail(error);
    const Options& options = *parsed;
    if (options.help) {
        std::fputs(OptionsHelp().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("ruler %s\n", RULER_VERSION);
        return 0;
    }
    if (app.registerCalls) app.registerCalls();
    if (options.listCalls) {
        for (const std::string& line : Calls::List()) std::printf("%s\n", line.c_str());
        return 0;
    }
    Options::SetCurrent(options);
    Log::SetEcho(false);
    if (!options.exportResultsPath.empty()) return ExportResults(options, app);

    // Read everything the run needs before anything starts, so bad input stops it cleanly.
    std::vector<ScriptStep> steps;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!ReadFile(options.scriptPath, text, error)) return Fail("cannot read script " + error);
        std::optional<std::vector<ScriptStep>> s = ParseScript(text, error);
        if (!s) return Fail(error);
        steps = std::move(*s);
    }
    if (!CheckReadable("--settings", options.settingsPath, error) || !CheckReadable("--ads", options.adsPath, error) ||
        !CheckReadable("--remote-config", options.remoteConfigPath, error))
        return Fail(error);
    if (!Settings::Load((AssetDir() / "settings.json").string(), options.settingsPath, error)) return Fail(error);

    enum class Mode { Script, Tour, Window } mode = Mode::Window;
    if (!options.tourDir.empty()) mode = Mode::Tour;
    else if (options.headless || !options.scriptPath.empty() || !options.dumpPath.empty()) mode = Mode::Script;

    Time::Reset();
    Input::Reset();
    std::unique_ptr<Window> window;
    std::optional<Density> density;
    StartupMark("to main, options");
    if (mode == Mode::Window && options.overlay) {
        // The on-screen strip: its own window, placed and sized by the strip itself.
        window = Window::OpenOverlay("Ruler overlay");
        density = options.dpi;
        if (window && !density) density = window->QueryDensity();
        if (window) OverlayHost::Attach(window->Handle());
        StartupMark("window");
        if (!window) return Fail("--overlay needs a display");
    } else if (mode == Mode::Window) {
        window = OpenWindowWithDensity(options, density);
        StartupMark("window");
        if (!window) {
            mode = Mode::Tour;
            std::fprintf(stderr, "ruler: no display; writing the tour to %s\n",
                         options.shotsDir.empty() ? "tour" : options.shotsDir.c_str());
        }
    }
    WallClock::Start(options.clock ? *options.clock : WallClock::SystemNow(), mode != Mode::Window);
    if (!OpenPrefs(options, mode == Mode::Tour, error)) return Fail(error);
    StartupMark("store");
    ApplyTheme(options, mode == Mode::Window);
    if (!StartAdNetwork(options, mode != Mode::Window, error)) return Fail(error);
    // The services platform: its remote side from --remote-config, pumped at every frame start.
    if (error = services::ServicesPlatform::Start(options.remoteConfigPath); !error.empty()) return Fail(error);
    StartupMark("ads, services");

    int status = 0;
    switch (mode) {
        case Mode::Script: status = RunScript(options, app, steps); break;
        case Mode::Tour:
            status = RunTour(options, app,
                             !options.tourDir.empty()           ? fs::path(options.tourDir)
                             : !options.shotsDir.empty()        ? fs::path(options.shotsDir)
                                                                : fs::path("tour"));
            break;
        case Mode::Window: status = RunWindow(*window, density, options, app); break;
    }
    OverlayHost::Attach(nullptr);
    window.reset();
    Prefs::Close();
    return status;
}
}  // namespace

int RunMain(int argc, char** argv, const AppDefinition& app) {
    // A file size limit reached makes the write fail, which the store and the file writers
    // report as such, instead of ending the process.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Last line of defence: nothing escapes as a crash.
    try {
        return Run(argc, argv, app);
    } catch (const std::exception& e) {
        return Fail(std::string("stopped: ") + e.what());
    }
}

}  // namespace ruler::platform
