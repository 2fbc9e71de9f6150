/*
 * Changes the strip's geometry and unit, formats its distances, and carries it to and from the
 * settings. Length changes go through SetLength, which keeps them within the limits, while
 * position is left unbounded here. Nothing in this code moves a window or redraws: callers compare
 * or test the result and do that themselves.
 */
#include "ruler/overlay_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/settings_table.h"

namespace ruler::scale {

using platform::DesktopPoint;
using platform::DesktopRect;
using platform::KeyPress;

const char* OverlayUnitName(OverlayUnit unit) {
    switch (unit) {
        case OverlayUnit::Centimetre: return "cm";
        case OverlayUnit::Inch: return "in";
        case OverlayUnit::Pixel: return "px";
    }
    return "cm";
}

OverlayUnit NextOverlayUnit(OverlayUnit unit) {
    switch (unit) {
        case OverlayUnit::Centimetre: return OverlayUnit::Inch;
        case OverlayUnit::Inch: return OverlayUnit::Pixel;
        case OverlayUnit::Pixel: return OverlayUnit::Centimetre;
    }
    return OverlayUnit::Centimetre;
}

DesktopRect OverlayStrip::Bounds() const {
    return vertical ? DesktopRect{origin.x, origin.y, thickness, length}
                    : DesktopRect{origin.x, origin.y, length, thickness};
}

// Only the offset along the running direction counts, so a pointer beside the strip still gets a
// reading.
int OverlayStrip::Along(DesktopPoint p) const { return vertical ? p.y - origin.y : p.x - origin.x; }

void OverlayStrip::SetLength(int pixels) { length = std::clamp(pixels, kMinLength, kMaxLength); }

bool OverlayStrip::ApplyKey(const KeyPress& key) {
    using platform::kModAlt;
    using platform::kModNone;
    using platform::kModShift;
    const bool arrow = key.name == "Left" || key.name == "Right" || key.name == "Up" || key.name == "Down";
    if (arrow) {
        const bool alt = (key.mods & kModAlt) != 0;
        // Alt chooses resizing and is taken out first; what remains may be nothing or Shift, so
        // Ctrl with an arrow is refused.
        const int rest = key.mods & ~kModAlt;
        if (rest != kModNone && rest != kModShift) return false;
        const int step = rest == kModShift ? 10 : 1;
        const int dx = key.name == "Right" ? step : key.name == "Left" ? -step : 0;
        // Down is positive because desktop y grows downwards.
        const int dy = key.name == "Down" ? step : key.name == "Up" ? -step : 0;
        if (alt) {
            // The far end follows the arrow along the strip; across it nothing happens.
            const int grow = vertical ? dy : dx;
            if (grow == 0) return false;
            const int before = length;
            SetLength(length + grow);
            // At a length limit the clamp leaves the length as it was, and the key then counts as
            // having changed nothing.
            return length != before;
        }
        origin.x += dx;
        origin.y += dy;
        return true;
    }
    if (key.mods != kModNone && key.mods != kModShift) return false;
    if (key.name == "U") {
        unit = NextOverlayUnit(unit);
        return true;
    }
    if (key.name == "R") {
        Turn();
        return true;
    }
    return false;
}

// Divides by the unit's scale: 467 pixels at 37.8 per centimetre give "12.35 cm". A zero,
// negative, NaN or infinite scale falls back to pixels, and a negative distance keeps its sign.
std::string OverlayReading(int pixels, OverlayUnit unit, OverlayScale scale) {
    char text[48];
    const float perUnit = unit == OverlayUnit::Centimetre ? scale.pxPerCm
                          : unit == OverlayUnit::Inch     ? scale.pxPerInch
                                                          : 0;
    if (unit == OverlayUnit::Pixel || !(perUnit > 0) || !std::isfinite(perUnit)) {
        std::snprintf(text, sizeof text, "%d px", pixels);
        return text;
    }
    std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(pixels) / static_cast<double>(perUnit),
                  OverlayUnitName(unit));
    return text;
}

std::optional<OverlayStrip> LoadOverlayStrip() {
    namespace stored = config::stored;
    if (!stored::overlayStored.Get()) return std::nullopt;
    // Thickness and marker are not stored: the caller must set the thickness, which is 0 here, and
    // the strip comes back without a marker.
    OverlayStrip s;
    s.origin = {stored::overlayX.Get(), stored::overlayY.Get()};
    s.SetLength(stored::overlayLength.Get());
    s.vertical = stored::overlayVertical.Get();
    const int unit = stored::overlayUnit.Get();
    // Any number other than 1 or 2 reads as centimetres.
    s.unit = unit == 1 ? OverlayUnit::Inch : unit == 2 ? OverlayUnit::Pixel : OverlayUnit::Centimetre;
    return s;
}

void StoreOverlayStrip(const OverlayStrip& s) {
    namespace stored = config::stored;
    stored::overlayX.Set(s.origin.x);
    stored::overlayY.Set(s.origin.y);
    stored::overlayLength.Set(s.length);
    stored::overlayVertical.Set(s.vertical);
    // The enum's order is the stored format (0, 1, 2, as LoadOverlayStrip reads it), so reordering
    // OverlayUnit would change the meaning of stored values.
    stored::overlayUnit.Set(static_cast<int>(s.unit));
    stored::overlayStored.Set(true);
}

}  // namespace ruler::scale
