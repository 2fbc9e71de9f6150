#include "platform/world/x11_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace ruler::platform {
namespace {
::Display* X11DisplayOf(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace

std::optional<DesktopPoint> X11Pointer(SDL_Window* window) {
    ::Display* display = X11DisplayOf(window);
    if (!display) return std::nullopt;
    ::Window root = DefaultRootWindow(display), rootBack = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootBack, &child, &x, &y, &wx, &wy, &mask)) return std::nullopt;
    return DesktopPoint{x, y};
}

std::optional<ScreenPixels> X11ScreenPixels(SDL_Window* window, DesktopRect area) {
    ::Display* display = X11DisplayOf(window);
    if (!display) return std::nullopt;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return std::nullopt;
    const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    const int x1 = std::min(attributes.width, area.x + area.w), y1 = std::min(attributes.height, area.y + area.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    // A server that refuses (a protected or remote screen) raises an error instead of an image.
    auto* previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, root, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                              AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return std::nullopt;
    ScreenPixels pixels;
    pixels.width = area.w;
    pixels.height = area.h;
    pixels.argb.assign(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h), 0xff000000u);
    const auto channel = [](unsigned long value, unsigned long mask) -> std::uint32_t {
        if (!mask) return 0;
        int shift = 0;
        while (!(mask & 1)) {
            mask >>= 1;
            value >>= 1;
            ++shift;
        }
        return static_cast<std::uint32_t>((value & mask) * 255 / mask);
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned long p = XGetPixel(image, x - x0, y - y0);
            const std::uint32_t argb = 0xff000000u | channel(p, image->red_mask) << 16 |
                                       channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
            pixels.argb[static_cast<std::size_t>(y - area.y) * static_cast<std::size_t>(area.w) +
                        static_cast<std::size_t>(x - area.x)] = argb;
        }
    XDestroyImage(image);
    return pixels;
}

}  // namespace ruler::platform
