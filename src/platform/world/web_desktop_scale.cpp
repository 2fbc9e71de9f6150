// The browser's interface scale: the device's pixel ratio. The app draws one pixel per
// device pixel, so one interface unit is one CSS pixel, which a phone's browser makes the
// size of a phone's interface unit. The ratio changes with the page's zoom, and reading it
// is one call into the page, so the window loop follows it at every frame.
#include <emscripten.h>

#include <cmath>

#include "platform/world/desktop_scale.h"

namespace ruler::platform {

std::optional<float> DesktopScale() {
    const double ratio = emscripten_get_device_pixel_ratio();
    if (!std::isfinite(ratio) || ratio < 0.1 || ratio > 10) return std::nullopt;
    return static_cast<float>(ratio);
}

bool DesktopScaleIsLive() { return true; }

}  // namespace ruler::platform
