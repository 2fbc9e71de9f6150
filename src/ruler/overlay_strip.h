#pragma once
// The on-screen strip's state and rules, apart from any drawing: where it lies on the
// desktop (its zero end's corner), how long it is, which way it runs, its unit and its
// marker; what the keyboard does to it; the reading it shows and copies; and how it is kept
// in the preferences between runs. Desktop pixels, y down.
#include <optional>
#include <string>

#include "platform/runtime/input.h"
#include "platform/world/overlay_host.h"

namespace ruler::scale {

enum class OverlayUnit { Centimetre, Inch, Pixel };

// "cm", "in", "px": the reading's suffix, the dump's and the store's names.
const char* OverlayUnitName(OverlayUnit unit);
OverlayUnit NextOverlayUnit(OverlayUnit unit);

// Pixels per centimetre and per inch on the monitor the strip lies on, calibration applied.
struct OverlayScale {
    float pxPerCm = 0;
    float pxPerInch = 0;
};

struct OverlayStrip {
    static constexpr int kMinLength = 60;
    static constexpr int kMaxLength = 16384;

    platform::DesktopPoint origin;  // the zero end's outer corner
    int length = 0;                 // along the strip, pixels
    int thickness = 0;              // across it, pixels
    bool vertical = false;          // runs down from its zero end; else to the right
    OverlayUnit unit = OverlayUnit::Centimetre;
    std::optional<int> marker;      // a dropped marker, pixels from zero along the strip

    // The strip's window (or place) on the desktop.
    platform::DesktopRect Bounds() const;
    // How far along the strip a desktop pixel lies from zero (may be negative or past the end).
    int Along(platform::DesktopPoint p) const;
    // Applies the strip's keys of one press; true when it changed anything.
    bool ApplyKey(const platform::KeyPress& key);
    // A quarter turn around the zero end.
    void Turn() { vertical = !vertical; }
    void SetLength(int pixels);
};

// The distance in the unit as the strip shows and copies it: "12.35 cm", "4.86 in", "467 px".
// Real units need a known scale; without one the reading stays in pixels.
std::string OverlayReading(int pixels, OverlayUnit unit, OverlayScale scale);

// The stored strip (position, length, direction, unit), or nullopt when none was stored.
std::optional<OverlayStrip> LoadOverlayStrip();
void StoreOverlayStrip(const OverlayStrip& strip);

}  // namespace ruler::scale
