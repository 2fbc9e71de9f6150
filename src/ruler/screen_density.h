#pragma once
// Where the ruler's scale comes from and which monitor it belongs to.
// - The density: what the platform reports (the window system or --dpi), else a density
//   the user typed (the screen's diagonal or its dots per inch), stored in the preferences.
// - One calibration factor per monitor, keyed by the monitor's name and size. "correction"
//   always holds the factor of the monitor in use; "correctionDisplay" says which monitor
//   that is (absent: whichever the app runs on), and the others wait under
//   "correction:" + their key until the window comes back to them.
#include <optional>
#include <string>

#include "platform/world/display.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::scale {

class ScreenDensity {
public:
    enum class Source { System, Option, Typed, None };

    static constexpr float kMinTypedDpi = 20;
    static constexpr float kMaxTypedDpi = 2000;

    // The density the ruler uses and where it came from.
    static std::optional<platform::Density> Current();
    static Source CurrentSource();
    // "system", "option", "typed", "none": the dump's names and the settings texts' keys.
    static const char* SourceName(Source source);

    // Stores a density the user typed; false (nothing stored) outside 20..2000 dpi.
    static bool StoreTypedDpi(float xdpi, float ydpi);
    // Stores the density a diagonal of this many inches gives the monitor's pixels.
    static bool StoreTypedDiagonalInches(float inches);
    static std::optional<platform::Density> StoredTypedDensity();

    // The stable key of the monitor in use: its name and size ("DP-1 2560x1440").
    static std::string MonitorKey();
    // At the ruler's start: when the stored factor belongs to another monitor, it is put
    // aside and this monitor's own factor (1 when it is new) becomes "correction".
    static void AdoptStartMonitor();
    // After the window moved to another monitor: the saved factor of the one it left is
    // put aside and the new one's is taken. Returns the factor now in use. Unsaved changes
    // of the old monitor are dropped, as leaving calibration drops them.
    static float FollowMonitorChange();

    // The density, its source, the monitor, the factor and the pixels per centimetre and
    // per inch that follow, for the dump's statics.
    static void WriteStatics(platform::StateWriter& w);

    // Forgets which monitor the statics belong to (a fresh scene).
    static void Reset();

private:
    static void SwitchTo(const std::string& key);
    static inline std::string monitorInUse_;
};

}  // namespace ruler::scale
