#include "ruler/screen_dpi_utils.h"

#include <optional>

#include "platform/display.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ruler::scale {

namespace {
constexpr const char* kTypedX = "typedDpiX";
constexpr const char* kTypedY = "typedDpiY";

std::optional<platform::Density> TypedDensity() {
    if (!platform::Prefs::HasKey(kTypedX) || !platform::Prefs::HasKey(kTypedY)) return std::nullopt;
    const platform::Density d{platform::Prefs::GetFloat(kTypedX, 0), platform::Prefs::GetFloat(kTypedY, 0)};
    if (!platform::IsPlausible(d)) return std::nullopt;  // damaged: as if never typed
    return d;
}
}  // namespace

float ScreenDPIUtils::GetDPI() {
    auto density = platform::Display::GetDensity();
    if (!density) density = TypedDensity();
    if (!density) {
        platform::Log::Debug("[ScreenDPIUtils] the display density could not be read");
        return 0;
    }
    return (density->xdpi + density->ydpi) * 0.5f;
}

bool ScreenDPIUtils::StoreTypedDpi(float dpi) {
    if (!platform::IsPlausible({dpi, dpi})) return false;
    platform::Prefs::SetFloat(kTypedX, dpi);
    platform::Prefs::SetFloat(kTypedY, dpi);
    platform::Prefs::Save();
    return true;
}

float ScreenDPIUtils::GetDPC() { return GetDPI() / 2.54f; }

}  // namespace ruler::scale
