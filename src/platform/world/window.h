#pragma once
// The desktop window: SDL video and events. Each frame's events become one input snapshot:
// the mouse is the primary pointer; touchscreen fingers are the touch list, each mapped to a
// small non-negative id for its life; the wheel's vertical steps are summed per frame; SDL's synthesis of mouse from touch and touch from
// mouse is off; Escape is the back key; keys pressed are listed for the app, except those the
// focused text field takes for editing; positions are bottom-left pixels.
//
// Coordinates: the mouse reports the centre of the pixel it is on, (x + 0.5, height - y - 0.5)
// for SDL's top-left pixel (x, y); a finger's normalised (fx, fy) becomes
// (fx * width, (1 - fy) * height). Both are drawable pixels (high-DPI aware).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/world/display.h"
#include "platform/runtime/geometry.h"

struct SDL_Window;
union SDL_Event;
struct SDL_WindowEvent;
struct SDL_TouchFingerEvent;
struct SDL_MouseButtonEvent;
struct SDL_KeyboardEvent;
struct SDL_SensorEvent;

namespace ruler::platform {

class Window {
public:
    ~Window();
    // Opens a resizable window; nullptr (and a log line) when there is no display. A
    // `hidden` window shows once SizeAndShow places it.
    static std::unique_ptr<Window> Open(int width, int height, const char* title, bool hidden = false);
    // Opens the on-screen strip's window: borderless, asking to stay above other windows,
    // hidden until OverlayHost places it; nullptr (and a log line) when there is no display.
    static std::unique_ptr<Window> OpenOverlay(const char* title);
    // The part of the window's screen that windows may use (without panels), in pixels.
    std::optional<std::pair<int, int>> UsableScreenSize() const;
    // Resizes the window to `width` x `height` window units, centres it on its screen and
    // shows it.
    void SizeAndShow(int width, int height);
    // The smallest the user can make the window, in window units; a smaller one grows to it.
    void SetMinimumSize(int width, int height);
    // A window object with no system window behind it, of the given size in pixels: the
    // input mapping alone, for feeding synthetic events in tests.
    static std::unique_ptr<Window> CreateDetached(int width, int height);

    // Drains pending events into this frame's input snapshot. Returns false when the user
    // closed the window.
    bool PumpEvents();
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    bool WasResized() { return std::exchange(resized_, false); }
    // Whether the window system lost the window's pixels (uncovered, restored) since asked.
    bool WasExposed() { return std::exchange(exposed_, false); }
    // Whether the window took the keyboard focus (the user came back to it) since asked.
    bool WasFocused() { return std::exchange(focused_, false); }
    SDL_Window* Handle() const { return window_; }

    // The density that the window system reports for the window's display, if any (a value
    // no screen can have counts as none, see IsPlausible). On X11 a display whose XRandR
    // output gives no physical size falls back to the X server's own screen size.
    std::optional<Density> QueryDensity() const;
    // The monitor the window is on: its name and size in pixels as the window system gives them.
    Monitor QueryMonitor() const;

    // Called for every event after the window's own handling (text input, arrow keys).
    std::function<void(const SDL_Event&)> extraEventHandler;
    // Asks the open window to switch between full screen and a window at its next event
    // pump (the app's F11); nothing happens without a window.
    static void RequestFullscreenToggle() { fullscreenToggleRequested_ = true; }
    // Asks the open window to take this size in pixels at its next event pump (the browser's
    // viewport changed), and to count as exposed: the page's canvas may have been cleared
    // (SDL sets the canvas's size again at every resize of the page, which clears it, and
    // tells no one when the size stayed). The sleeping window loop is woken for it.
    static void RequestSize(int width, int height);
    // Asks the open window to draw itself whole at its next frame: its pixels were lost (the
    // page's canvas was cleared by a write of its size). Wakes the sleeping window loop.
    static void RequestRedraw();
    // Whether a real accelerometer feeds Input::Acceleration.
    bool HasAccelerometer() const;

    // Input mapping, exposed for tests: applies one SDL event to the snapshot being built.
    void ApplyEvent(const SDL_Event& event);
    void BeginInputFrame();
    void EndInputFrame();  // publishes the snapshot to Input

private:
    Window();
    static std::unique_ptr<Window> OpenWithFlags(int width, int height, const char* title, std::uint32_t flags);
    void ReadSizes();
    struct InputBuilder;
    // The parts of ApplyEvent, one kind of event each.
    void ApplyWindowEvent(const SDL_WindowEvent& w);
    void ApplyFingerEvent(std::uint32_t type, const SDL_TouchFingerEvent& t);
    void ApplyMouseButton(std::uint32_t type, const SDL_MouseButtonEvent& b);
    void ApplyKeyDown(const SDL_KeyboardEvent& k);
    void ApplySensorEvent(const SDL_SensorEvent& s);
    // SDL's window coordinates (y down, points) and touch coordinates (0..1) as screen
    // pixels with y up.
    Vec2 MousePosition(int x, int y) const;
    Vec2 FingerPosition(const SDL_TouchFingerEvent& f) const;
    SDL_Window* window_ = nullptr;
    bool resized_ = false;
    bool exposed_ = false;
    bool focused_ = false;
    bool quit_ = false;
    // Drawable size in pixels and window size in SDL's window units (points on high-DPI).
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int pointWidth_ = 0, pointHeight_ = 0;
    std::unique_ptr<InputBuilder> input_;
    static inline bool fullscreenToggleRequested_ = false;
    static inline std::optional<std::pair<int, int>> sizeRequested_;
    static inline bool redrawRequested_ = false;
};

}  // namespace ruler::platform
