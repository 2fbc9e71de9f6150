/*
 * Resolves the pixel density the ruler scales by and keeps a separate calibration factor for each
 * monitor in the preferences. A density reported by the display wins over a typed one, and Current
 * and CurrentSource both look in that order. Storing a typed density ends in
 * RulerCanvas::FollowDisplay, so the ruler takes it up within the same call. When the monitor
 * changes, SwitchTo parks the old factor under its monitor's key and loads the new one's.
 * monitorInUse_ is what tells a move from a mere density change, so AdoptStartMonitor has to set
 * it before FollowMonitorChange is asked.
 */
#include "ruler/screen_density.h"

#include <cmath>

#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/state_writer.h"
#include "ruler/ruler_canvas.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::scale {

using platform::Density;
using platform::Display;
using platform::Prefs;

namespace {
namespace stored = config::stored;
// A monitor's own factor while another monitor's is in use, under this prefix and its key.
constexpr const char* kParkedPrefix = "correction:";

// Both bounds are inclusive, and NaN and infinity fail. Typed values pass this test before they
// are stored and again when they are read back.
bool Plausible(float dpi) {
    return std::isfinite(dpi) && dpi >= ScreenDensity::kMinTypedDpi && dpi <= ScreenDensity::kMaxTypedDpi;
}
}  // namespace

std::optional<Density> ScreenDensity::Current() {
    if (const auto reported = Display::GetDensity()) return reported;
    return StoredTypedDensity();
}

ScreenDensity::Source ScreenDensity::CurrentSource() {
    switch (Display::GetDensityOrigin()) {
        case platform::DensityOrigin::System: return Source::System;
        case platform::DensityOrigin::Option: return Source::Option;
        case platform::DensityOrigin::None: break;
    }
    return StoredTypedDensity() ? Source::Typed : Source::None;
}

const char* ScreenDensity::SourceName(Source source) {
    switch (source) {
        case Source::System: return "system";
        case Source::Option: return "option";
        case Source::Typed: return "typed";
        case Source::None: break;
    }
    return "none";
}

std::optional<Density> ScreenDensity::StoredTypedDensity() {
    // Both axes must be stored and plausible; half a pair counts as no density at all.
    if (!stored::typedDpiX.IsStored() || !stored::typedDpiY.IsStored()) return std::nullopt;
    const Density d{stored::typedDpiX.Get(), stored::typedDpiY.Get()};
    if (!Plausible(d.xdpi) || !Plausible(d.ydpi)) return std::nullopt;
    return d;
}

bool ScreenDensity::StoreTypedDpi(float xdpi, float ydpi) {
    // Both values are checked before either is written, so a refused entry leaves the earlier pair
    // untouched.
    if (!Plausible(xdpi) || !Plausible(ydpi)) return false;
    stored::typedDpiX.Set(xdpi);
    stored::typedDpiY.Set(ydpi);
    Prefs::Save();
    // Used at once where the platform reports no density of its own.
    RulerCanvas::FollowDisplay();
    return true;
}

bool ScreenDensity::StoreTypedDiagonalInches(float inches) {
    const platform::Monitor& m = Display::GetMonitor();
    // A monitor that reports no size is replaced by the display's own width and height.
    const float w = static_cast<float>(m.width > 0 ? m.width : Display::Width());
    const float h = static_cast<float>(m.height > 0 ? m.height : Display::Height());
    // Written as a negated comparison so that NaN is refused too.
    if (!(inches > 0) || !std::isfinite(inches)) return false;
    // Pixels along the diagonal over its inches: 2560 x 1440 on 27 inches is about 2937 / 27, or
    // 108.8 dpi. The pixels are taken as square, so both axes get this value.
    const float dpi = std::hypot(w, h) / inches;
    return StoreTypedDpi(dpi, dpi);
}

std::string ScreenDensity::MonitorKey() {
    const platform::Monitor& m = Display::GetMonitor();
    return m.name + " " + std::to_string(m.width) + "x" + std::to_string(m.height);
}

void ScreenDensity::SwitchTo(const std::string& key) {
    // With no recorded owner the stored factor is taken to be monitorInUse_'s, which is why
    // FollowMonitorChange updates that field only after this call.
    const std::string owner = stored::correctionOwner.IsStored() ? stored::correctionOwner.Get() : monitorInUse_;
    // Parking has to come before the Set below, which overwrites the factor.
    if (stored::correction.IsStored()) Prefs::SetFloat(kParkedPrefix + owner, stored::correction.Get());
    const std::string parked = kParkedPrefix + key;
    const float uncalibrated = stored::correction.fallback;
    stored::correction.Set(Prefs::HasKey(parked) ? Prefs::GetFloat(parked, uncalibrated) : uncalibrated);
    stored::correctionOwner.Set(key);
    Prefs::Save();
    platform::Log::Debug("[ScreenDensity] calibration of \"" + owner + "\" put aside; \"" + key + "\" in use");
}

void ScreenDensity::AdoptStartMonitor() {
    monitorInUse_ = MonitorKey();
    const std::string owner = stored::correctionOwner.Get();
    if (!owner.empty() && owner != monitorInUse_) SwitchTo(monitorInUse_);
}

float ScreenDensity::FollowMonitorChange() {
    const std::string key = MonitorKey();
    // Returns the live factor instead of the stored one, so a calibration not yet saved survives a
    // change of density alone.
    if (key == monitorInUse_) return RulerCanvas::correction;  // only the density changed
    SwitchTo(key);
    monitorInUse_ = key;
    return RulerCanvas::ReadStoredCorrection();
}

// MonitorKey contains at least a space and an "x", so the cleared value matches no monitor.
void ScreenDensity::Reset() { monitorInUse_.clear(); }

void ScreenDensity::WriteStatics(platform::StateWriter& w) {
    const std::optional<Density> d = Current();
    w.Field("xdpi", d ? d->xdpi : 0.0f);
    w.Field("ydpi", d ? d->ydpi : 0.0f);
    w.Field("source", std::string_view(SourceName(CurrentSource())));
    w.Field("display", std::string_view(MonitorKey()));
    w.Field("correction", RulerCanvas::correction);
    w.Field("pixelsPerCm", RulerCanvas::dpc * RulerCanvas::correction);
    w.Field("pixelsPerInch", RulerCanvas::dpi * RulerCanvas::correction);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kScreenDensitySurface = platform::ScriptSurface("ScreenDensity")
    // A density typed where the system reports none (the screen's diagonal or its dpi).
    .Op("StoreTypedDpi", &ScreenDensity::StoreTypedDpi)
    .Op("StoreTypedDiagonalInches", &ScreenDensity::StoreTypedDiagonalInches)
    .Statics(&ScreenDensity::WriteStatics);
}  // namespace

}  // namespace ruler::scale
