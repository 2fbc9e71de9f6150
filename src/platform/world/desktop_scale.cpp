#include "platform/world/desktop_scale.h"
#include "platform/runtime/std_gaps.h"

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ruler::platform {
namespace {
// A scale a person might set: from a tenth to ten times.
std::optional<float> Plausible(float s) {
    if (!std::isfinite(s) || s < 0.1f || s > 10.0f) return std::nullopt;
    return s;
}

std::optional<float> Number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    float v = 0;
    const auto r = gaps::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// The RESOURCE_MANAGER text of the X display, read through Xlib loaded on demand, so the
// program neither links it nor needs it on other window systems.
std::string XResources() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return {};
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!xlib) return {};
    using Open = void* (*)(const char*);
    using Resources = char* (*)(void*);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(dlsym(xlib, "XOpenDisplay"));
    auto resources = reinterpret_cast<Resources>(dlsym(xlib, "XResourceManagerString"));
    auto close = reinterpret_cast<Close>(dlsym(xlib, "XCloseDisplay"));
    std::string text;
    if (open && resources && close) {
        if (void* d = open(nullptr)) {
            if (const char* r = resources(d)) text = r;
            close(d);
        }
    }
    dlclose(xlib);
    return text;
}
}  // namespace

std::optional<float> ScaleFromGdk(const char* scale, const char* dpiScale) {
    if (!scale && !dpiScale) return std::nullopt;
    float s = 1;
    if (scale) {
        const auto v = Number(scale);
        if (!v) return std::nullopt;
        s = *v;
    }
    if (dpiScale) {
        const auto v = Number(dpiScale);
        if (!v) return std::nullopt;
        s *= *v;
    }
    return Plausible(s);
}

std::optional<float> ScaleFromXResources(std::string_view resources) {
    for (std::size_t start = 0; start < resources.size();) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string_view::npos) end = resources.size();
        std::string_view line = resources.substr(start, end - start);
        start = end + 1;
        constexpr std::string_view kKey = "Xft.dpi:";
        if (!line.starts_with(kKey)) continue;
        const auto dpi = Number(line.substr(kKey.size()));
        return dpi ? Plausible(*dpi / 96.0f) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> DesktopScale() {
    if (auto gdk = ScaleFromGdk(std::getenv("GDK_SCALE"), std::getenv("GDK_DPI_SCALE"))) return gdk;
    return ScaleFromXResources(XResources());
}

bool DesktopScaleIsLive() { return false; }

}  // namespace ruler::platform
