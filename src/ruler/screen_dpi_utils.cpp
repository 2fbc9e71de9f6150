#include "ruler/screen_dpi_utils.h"

#include "platform/runtime/log.h"
#include "ruler/screen_density.h"
#include "platform/harness/script_surface.h"

namespace ruler::scale {

float ScreenDPIUtils::GetDPI() {
    // The platform's report, else a density the user typed.
    const auto density = ScreenDensity::Current();
    if (!density) {
        platform::Log::Debug("[ScreenDPIUtils] the display density could not be read");
        return 0;
    }
    return (density->xdpi + density->ydpi) * 0.5f;
}

float ScreenDPIUtils::GetDPC() { return GetDPI() / 2.54f; }

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kScreenDPIUtilsSurface = platform::ScriptSurface("ScreenDPIUtils")
    .Op("GetDPI", &ScreenDPIUtils::GetDPI)
    .Op("GetDPC", &ScreenDPIUtils::GetDPC);
}  // namespace

}  // namespace ruler::scale
