#pragma once
// What the X11 window system tells a client that SDL does not pass on: where the pointer is
// on the whole screen at this moment (SDL keeps its own last position while the pointer is
// over other clients' windows), and the screen's pixels under a rectangle (the loupe).
// Other window systems, and the browser, answer nothing here.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/world/overlay_host.h"

struct SDL_Window;

namespace ruler::platform {

// The pointer's screen position, when `window` lives on an X11 display.
std::optional<DesktopPoint> X11Pointer(SDL_Window* window);
// The screen's pixels in `area` (clipped to the screen), when the X server hands them out.
std::optional<ScreenPixels> X11ScreenPixels(SDL_Window* window, DesktopRect area);

}  // namespace ruler::platform
