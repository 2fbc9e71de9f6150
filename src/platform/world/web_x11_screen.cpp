// The browser has no X11 display: the strip's pointer and pixels come from elsewhere or not at all.
#include "platform/world/x11_screen.h"

namespace ruler::platform {

std::optional<DesktopPoint> X11Pointer(SDL_Window*) { return std::nullopt; }
std::optional<ScreenPixels> X11ScreenPixels(SDL_Window*, DesktopRect) { return std::nullopt; }

}  // namespace ruler::platform
