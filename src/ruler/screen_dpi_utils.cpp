#include "ruler/screen_dpi_utils.h"

#include "platform/display.h"
#include "platform/log.h"

namespace ruler::scale {

float ScreenDPIUtils::GetDPI() {
    const auto density = platform::Display::GetDensity();
    if (!density) {
        platform::Log::Debug("[ScreenDPIUtils] the display density could not be read");
        return 0;
    }
    return (density->xdpi + density->ydpi) * 0.5f;
}

float ScreenDPIUtils::GetDPC() { return GetDPI() / 2.54f; }

}  // namespace ruler::scale
