#pragma once
// The desktop around the on-screen strip. In a window run the strip is its own borderless,
// always-on-top window: placing the strip moves and sizes that window, and the pointer is
// read wherever it is on the desktop (over other programs' windows too). In a headless run
// the scene's screen is the desktop: the strip is drawn at its place in it, the pointer is
// the script's, and placement and opacity are only recorded, so scripts can check them.
// Desktop coordinates are whole pixels from the top-left corner of the desktop, y down.
#include <cstdint>
#include <optional>
#include <vector>

struct SDL_Window;

namespace ruler::platform {

struct DesktopPoint {
    int x = 0;
    int y = 0;
};

struct DesktopRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Screen pixels as the window system handed them out, row by row from the top-left.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

class OverlayHost {
public:
    // The window that shows the strip (a window run); null returns to the headless desktop.
    static void Attach(SDL_Window* window);
    static bool HasWindow() { return window_ != nullptr; }

    // Puts the strip at `rect` on the desktop: the window moves and takes the size (and is
    // shown the first time); headless, only remembered.
    static void Place(DesktopRect rect);
    static DesktopRect Placed() { return placed_; }
    // Where the scene's bottom-left-origin pixels start on the desktop: the window's own
    // corner, or the desktop's (headless).
    static DesktopPoint SceneOrigin();
    // The area of the desktop's monitor at `point` (windows), or the headless screen.
    static DesktopRect MonitorBounds(DesktopPoint point);
    // The pointer's desktop pixel now: read from the window system in a window run, from
    // the frame's pointer headless.
    static DesktopPoint GlobalPointer();
    // The strip's opacity, 0.2..1. A window system without a compositor draws it opaque.
    static void SetOpacity(float opacity);
    static float Opacity() { return opacity_; }
    // The screen's pixels in `area` where the window system lets a client read them (X11);
    // nullopt where it does not (other window systems, and a headless run, which has no
    // other programs' pixels to show).
    static std::optional<ScreenPixels> Capture(DesktopRect area);
    // Whether Shift is held now (the strip's window has the keyboard); headless, never.
    static bool ShiftHeld();
    // Whether the window asked the window system to keep it above others.
    static bool KeptOnTop();

private:
    static inline SDL_Window* window_ = nullptr;
    static inline DesktopRect placed_;
    static inline float opacity_ = 1;
    static inline bool shown_ = false;
};

}  // namespace ruler::platform
