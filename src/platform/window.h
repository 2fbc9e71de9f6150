#pragma once
// The desktop window: SDL video and events. Each frame's events become one input snapshot:
// the mouse is the primary pointer; touchscreen fingers are the touch list, each mapped to a
// small non-negative id for its life; SDL's synthesis of mouse from touch and touch from
// mouse is off; Escape is the back key; positions are bottom-left pixels.
#include <memory>
#include <optional>
#include <utility>

#include "platform/display.h"

struct SDL_Window;
union SDL_Event;

namespace ruler::platform {

class Window {
public:
    ~Window();
    // Opens a resizable window; nullptr (and a log line) when there is no display.
    static std::unique_ptr<Window> Open(int width, int height, const char* title);

    // Drains pending events into this frame's input snapshot. Returns false when the user
    // closed the window.
    bool PumpEvents();
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    bool WasResized() { return std::exchange(resized_, false); }
    SDL_Window* Handle() const { return window_; }

    // The density that the window system reports for the window's display, if any.
    std::optional<Density> QueryDensity() const;

    // Input mapping, exposed for tests: applies one SDL event to the snapshot being built.
    void ApplyEvent(const SDL_Event& event);
    void BeginInputFrame();
    void EndInputFrame();  // publishes the snapshot to Input

private:
    Window() = default;
    struct InputBuilder;
    SDL_Window* window_ = nullptr;
    bool resized_ = false;
    bool quit_ = false;
    std::unique_ptr<InputBuilder> input_;
};

}  // namespace ruler::platform
