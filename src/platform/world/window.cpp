#include "platform/world/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/world/density_reports.h"
#include "platform/world/system_clipboard.h"
#include "platform/world/x11_density.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/input.h"
#include "platform/runtime/keys.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/drawing/text_field.h"

namespace ruler::platform {
namespace {
// Text input goes to the focused field.
void EditFocusedField(const SDL_Event& e) {
    TextField* field = TextField::Focused();
    if (!field) return;
    if (e.type == SDL_TEXTINPUT) field->InsertText(e.text.text);
    else if (e.type == SDL_TEXTEDITING) field->SetComposition(e.edit.text);
}

KeyPress ToKeyPress(const SDL_Keysym& key) {
    int mods = kModNone;
    if (key.mod & KMOD_SHIFT) mods |= kModShift;
    if (key.mod & KMOD_CTRL) mods |= kModCtrl;
    if (key.mod & KMOD_ALT) mods |= kModAlt;
    return {SDL_GetKeyName(key.sym), mods};
}

// The system's text input (and on a phone its keyboard) is on only while a field has the
// focus; the input method places its candidates by the field.
void SyncTextInput(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight) {
    const TextField* field = TextField::Focused();
    const bool active = SDL_IsTextInputActive() == SDL_TRUE;
    if (field && !active) {
        const Rect r = field->GetNode()->ClipRect();
        const float sx = pixelWidth > 0 ? static_cast<float>(pointWidth) / static_cast<float>(pixelWidth) : 1;
        const float sy = pixelHeight > 0 ? static_cast<float>(pointHeight) / static_cast<float>(pixelHeight) : 1;
        SDL_Rect where{static_cast<int>(r.x * sx), static_cast<int>((static_cast<float>(pixelHeight) - r.y - r.h) * sy),
                       static_cast<int>(r.w * sx), static_cast<int>(r.h * sy)};
        SDL_SetTextInputRect(&where);
        SDL_StartTextInput();
    } else if (!field && active) {
        SDL_StopTextInput();
    }
}
}  // namespace

// Collects one frame of events. Fingers keep their small id from down to the frame after
// their release; a press and release inside one frame still shows as Began, then Ended on
// the next frame, so no tap is lost. The mouse button does the same.
struct Window::InputBuilder {
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int id = 0;
        Vec2 position;
        bool began = false;       // went down this frame
        bool moved = false;       // moved this frame
        bool ended = false;       // reported as Ended this frame; dropped at the next
        bool endPending = false;  // released in the frame it went down: Ended next frame
    };
    std::vector<Finger> fingers;
    PointerState mouse;
    bool mouseUpPending = false;
    float wheel = 0;  // steps this frame, positive away from the user
    bool back = false;
    std::vector<KeyPress> keys;
    SDL_Sensor* accelerometer = nullptr;

    Finger* Live(SDL_TouchID touch, SDL_FingerID finger) {
        for (auto& f : fingers)
            if (f.touch == touch && f.finger == finger && !f.ended && !f.endPending) return &f;
        return nullptr;
    }
    int FreeId() const {
        for (int id = 0;; ++id)
            if (std::none_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) return id;
    }
};

Window::Window() : input_(std::make_unique<InputBuilder>()) {}

Window::~Window() {
    if (input_->accelerometer) SDL_SensorClose(input_->accelerometer);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR);
    }
}

std::unique_ptr<Window> Window::Open(int width, int height, const char* title, bool hidden) {
    return OpenWithFlags(width, height, title, SDL_WINDOW_RESIZABLE | (hidden ? SDL_WINDOW_HIDDEN : 0));
}

std::unique_ptr<Window> Window::OpenOverlay(const char* title) {
    return OpenWithFlags(200, 60, title, SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
}

std::unique_ptr<Window> Window::OpenWithFlags(int width, int height, const char* title, std::uint32_t flags) {
    // Fingers and the mouse are separate inputs here; the app does its own emulation.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The ruler is drawn by the same software renderer as the headless screenshots, straight
    // into the window's surface: pixels match the tests exactly, and no GL driver is loaded
    // (that alone costs about 100 MiB of memory and a slower start). The user's own
    // SDL_FRAMEBUFFER_ACCELERATION setting still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Copy and paste reach the desktop's clipboard while SDL's video is up.
    InstallSystemClipboard();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Debug(std::string("No window: SDL video is unavailable: ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; that is no window
    // unless SDL_VIDEODRIVER asked for one of them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(requested && SDL_strcasecmp(requested, driver) == 0)) {
        Log::Debug(std::string("No window: no display (SDL video driver \"") + driver + "\")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Window* handle = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          flags | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!handle) {
        Log::Debug(std::string("No window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->window_ = handle;
    w->ReadSizes();
    // A phone's accelerometer when there is one; desktops usually have none.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors() && !w->input_->accelerometer; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) w->input_->accelerometer = SDL_SensorOpen(i);
    }
    Input::SetHasAccelerometer(w->input_->accelerometer != nullptr);
    return w;
}

std::unique_ptr<Window> Window::CreateDetached(int width, int height) {
    std::unique_ptr<Window> w(new Window());
    w->pixelWidth_ = w->pointWidth_ = width;
    w->pixelHeight_ = w->pointHeight_ = height;
    return w;
}

void Window::ReadSizes() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &pointWidth_, &pointHeight_);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth_, &pixelHeight_);
}

int Window::Width() const { return pixelWidth_; }
int Window::Height() const { return pixelHeight_; }

std::optional<Density> Window::QueryDensity() const {
    if (!window_ || !PlatformReportsDensity()) return std::nullopt;
    const int display = SDL_GetWindowDisplayIndex(window_);
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0) {
        if (const Density d{horizontal, vertical}; IsPlausible(d)) return d;
    }
    // The monitor's outputs said nothing usable: the X server's own screen size may.
    if (const std::optional<Density> core = CoreX11Density(window_); core && IsPlausible(*core)) return core;
    return std::nullopt;
}

std::optional<std::pair<int, int>> Window::UsableScreenSize() const {
    if (!window_) return std::nullopt;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    return std::pair{usable.w, usable.h};
}

void Window::SizeAndShow(int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_ShowWindow(window_);
    ReadSizes();
}

void Window::SetMinimumSize(int width, int height) {
    if (!window_) return;
    SDL_SetWindowMinimumSize(window_, std::max(1, width), std::max(1, height));
    ReadSizes();
}

Monitor Window::QueryMonitor() const {
    Monitor m;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display < 0) return m;
    if (const char* name = SDL_GetDisplayName(display)) m.name = name;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0) {
        m.width = mode.w;
        m.height = mode.h;
    }
    return m;
}

void Window::RequestSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    sizeRequested_ = {width, height};
    redrawRequested_ = true;
    FrameWake::Notify();
}

void Window::RequestRedraw() {
    redrawRequested_ = true;
    FrameWake::Notify();
}

bool Window::PumpEvents() {
    if (const auto size = std::exchange(sizeRequested_, std::nullopt); size && window_)
        SDL_SetWindowSize(window_, size->first, size->second);
    if (std::exchange(redrawRequested_, false)) exposed_ = true;
    if (std::exchange(fullscreenToggleRequested_, false) && window_) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Debug(std::string("Full screen: ") + SDL_GetError());
    }
    if (window_) SyncTextInput(pixelWidth_, pixelHeight_, pointWidth_, pointHeight_);
    BeginInputFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) ApplyEvent(event);
    EndInputFrame();
    return !quit_;
}

void Window::BeginInputFrame() {
    auto& in = *input_;
    std::erase_if(in.fingers, [](const InputBuilder::Finger& f) { return f.ended; });
    for (auto& f : in.fingers) {
        f.began = f.moved = false;
        if (f.endPending) {
            f.endPending = false;
            f.ended = true;
        }
    }
    in.mouse.down = false;
    in.mouse.up = false;
    if (in.mouseUpPending) {
        in.mouseUpPending = false;
        in.mouse.held = false;
        in.mouse.up = true;
    }
    in.back = false;
    in.wheel = 0;
    in.keys.clear();
}

Vec2 Window::MousePosition(int x, int y) const {
    const float sx = pointWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(pointWidth_) : 1;
    const float sy = pointHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(pointHeight_) : 1;
    return Vec2{(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(pixelHeight_) - (static_cast<float>(y) + 0.5f) * sy};
}

Vec2 Window::FingerPosition(const SDL_TouchFingerEvent& f) const {
    return Vec2{f.x * static_cast<float>(pixelWidth_), (1 - f.y) * static_cast<float>(pixelHeight_)};
}

void Window::ApplyEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            ApplyWindowEvent(e.window);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ApplyFingerEvent(e.type, e.tfinger);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input_->mouse.position = MousePosition(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ApplyMouseButton(e.type, e.button);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                input_->wheel += static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_KEYDOWN:
            ApplyKeyDown(e.key);
            break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            EditFocusedField(e);
            break;
        case SDL_SENSORUPDATE:
            ApplySensorEvent(e.sensor);
            break;
        default:
            break;
    }
    if (extraEventHandler) extraEventHandler(e);
}

void Window::ApplyWindowEvent(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
    if (w.event != SDL_WINDOWEVENT_SIZE_CHANGED && w.event != SDL_WINDOWEVENT_RESIZED) return;
    if (window_) {
        ReadSizes();
    } else {
        pixelWidth_ = pointWidth_ = w.data1;
        pixelHeight_ = pointHeight_ = w.data2;
    }
    resized_ = true;
}

void Window::ApplyFingerEvent(std::uint32_t type, const SDL_TouchFingerEvent& t) {
    if (t.touchId == SDL_MOUSE_TOUCHID) return;
    auto& in = *input_;
    InputBuilder::Finger* live = in.Live(t.touchId, t.fingerId);
    if (type == SDL_FINGERDOWN && !live) {
        InputBuilder::Finger f;
        f.touch = t.touchId;
        f.finger = t.fingerId;
        f.id = in.FreeId();
        f.position = FingerPosition(t);
        f.began = true;
        in.fingers.push_back(f);
        return;
    }
    if (!live) return;
    live->position = FingerPosition(t);
    if (type != SDL_FINGERUP) {
        live->moved = true;  // a repeated down counts as motion
    } else if (live->began) {
        live->endPending = true;
    } else {
        live->ended = true;
    }
}

void Window::ApplyMouseButton(std::uint32_t type, const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
    auto& in = *input_;
    in.mouse.position = MousePosition(b.x, b.y);
    if (type == SDL_MOUSEBUTTONDOWN) {
        in.mouse.down = in.mouse.held = true;
        in.mouseUpPending = false;
    } else if (in.mouse.down) {
        in.mouseUpPending = true;  // went down this frame: stays held until the next
    } else if (in.mouse.held) {
        in.mouse.held = false;
        in.mouse.up = true;
    }
}

void Window::ApplyKeyDown(const SDL_KeyboardEvent& k) {
    auto& in = *input_;
    if (!k.repeat && (k.keysym.sym == SDLK_ESCAPE || k.keysym.sym == SDLK_AC_BACK)) in.back = true;
    // Editing keys go to the focused field first; keys that type text are its too.
    const KeyPress key = ToKeyPress(k.keysym);
    TextField* field = TextField::Focused();
    if (field && (field->HandleKey(key) || TypesText(key))) return;
    in.keys.push_back(key);
}

void Window::ApplySensorEvent(const SDL_SensorEvent& s) {
    // m/s^2 with gravity pointing out of a face-up screen; the app reads g, and a face-up
    // phone reads z = -1.
    if (input_->accelerometer && s.which == SDL_SensorGetInstanceID(input_->accelerometer))
        Input::SetAcceleration(
            {-s.data[0] / SDL_STANDARD_GRAVITY, -s.data[1] / SDL_STANDARD_GRAVITY, -s.data[2] / SDL_STANDARD_GRAVITY});
}

void Window::EndInputFrame() {
    const auto& in = *input_;
    std::vector<Touch> touches;
    touches.reserve(in.fingers.size());
    for (const auto& f : in.fingers) {
        const TouchPhase phase = f.began   ? TouchPhase::Began
                                 : f.ended ? TouchPhase::Ended
                                 : f.moved ? TouchPhase::Moved
                                           : TouchPhase::Stationary;
        touches.push_back({f.id, f.position, phase});
    }
    Input::SetFrame(std::move(touches), in.mouse, in.back);
    Input::SetWheel(in.wheel);
    Input::SetKeys(in.keys);
}

bool Window::HasAccelerometer() const { return input_ && input_->accelerometer != nullptr; }

}  // namespace ruler::platform
