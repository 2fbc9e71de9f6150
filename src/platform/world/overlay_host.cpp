/*
 * With a window attached, calls go to SDL or X11; without one, they answer from the display size
 * and the frame's pointer, or only record what was set. Attach selects between the two and should
 * come first, because a rectangle or opacity set earlier is not applied to the new window.
 */
#include "platform/world/overlay_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/input.h"
#include "platform/world/display.h"
#include "platform/world/x11_screen.h"

namespace ruler::platform {

void OverlayHost::Attach(SDL_Window* window) {
    window_ = window;
    shown_ = false;
    opacity_ = 1;
}

void OverlayHost::Place(DesktopRect rect) {
    placed_ = rect;
    if (!window_) return;
    // SDL needs sizes of at least 1, so a 0 by 40 rect makes a 1 by 40 window while Placed() still
    // reports 0.
    SDL_SetWindowSize(window_, std::max(1, rect.w), std::max(1, rect.h));
    SDL_SetWindowPosition(window_, rect.x, rect.y);
    if (!shown_) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        shown_ = true;
    }
}

DesktopPoint OverlayHost::SceneOrigin() {
    if (!window_) return {};
    DesktopPoint p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    return p;
}

DesktopRect OverlayHost::MonitorBounds(DesktopPoint point) {
    if (!window_) return {0, 0, Display::Width(), Display::Height()};
    const SDL_Point at{point.x, point.y};
    int index = SDL_GetPointDisplayIndex(&at);
    // A point outside the monitors gives a negative index; the window's own display is used then,
    // or display 0.
    if (index < 0) index = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) return {0, 0, 1024, 768};
    return {r.x, r.y, r.w, r.h};
}

DesktopPoint OverlayHost::GlobalPointer() {
    if (window_) {
        if (const std::optional<DesktopPoint> x11 = X11Pointer(window_)) return *x11;
        DesktopPoint p;
        SDL_GetGlobalMouseState(&p.x, &p.y);
        return p;
    }
    // The frame's pointer is the centre of its pixel, bottom-left origin.
    const Vec2 at = Input::Pointer().position;
    // With height 768, y 0.5 gives floor(767.5) = 767, the bottom row.
    return {static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(static_cast<float>(Display::Height()) - at.y))};
}

void OverlayHost::SetOpacity(float opacity) {
    // NaN would pass through clamp unchanged, so non-finite values become 1 first.
    opacity_ = std::clamp(std::isfinite(opacity) ? opacity : 1.0f, 0.2f, 1.0f);
    if (window_) SDL_SetWindowOpacity(window_, opacity_);
}

std::optional<ScreenPixels> OverlayHost::Capture(DesktopRect area) {
    if (!window_) return std::nullopt;
    return X11ScreenPixels(window_, area);
}

bool OverlayHost::ShiftHeld() { return window_ && (SDL_GetModState() & KMOD_SHIFT) != 0; }

bool OverlayHost::KeptOnTop() {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
}

}  // namespace ruler::platform
