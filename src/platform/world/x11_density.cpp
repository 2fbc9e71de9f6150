#include "platform/world/x11_density.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace ruler::platform {

std::optional<Density> CoreX11Density(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    ::Display* x = info.info.x11.display;
    if (!x) return std::nullopt;
    const int screen = DefaultScreen(x);
    const int widthMm = DisplayWidthMM(x, screen), heightMm = DisplayHeightMM(x, screen);
    if (widthMm <= 0 || heightMm <= 0) return std::nullopt;
    return Density{static_cast<float>(DisplayWidth(x, screen)) * 25.4f / static_cast<float>(widthMm),
                   static_cast<float>(DisplayHeight(x, screen)) * 25.4f / static_cast<float>(heightMm)};
}

}  // namespace ruler::platform
