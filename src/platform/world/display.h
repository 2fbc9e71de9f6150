#pragma once
// The physical display as the app sees it: density in dots per inch (horizontal and
// vertical), screen size in pixels, and the interface canvas's scale factor. The density
// comes with where it was read, and with the monitor it belongs to: when the window moves
// to another monitor, the window loop (or a script's display step) reports the new one and
// the change counter moves on, so the ruler can follow it.
#include <optional>
#include <string>
#include <utility>

namespace ruler::platform {

struct Density {
    float xdpi = 0;
    float ydpi = 0;
};

// Densities a real screen can have. Below or above them a ruler or a button would be a
// dot or larger than any screen: a command line asking for one is refused, and a window
// system reporting one is taken as reporting none.
constexpr float kMinPlausibleDpi = 20;
constexpr float kMaxPlausibleDpi = 2000;
constexpr bool IsPlausible(Density d) {
    return d.xdpi >= kMinPlausibleDpi && d.xdpi <= kMaxPlausibleDpi && d.ydpi >= kMinPlausibleDpi &&
           d.ydpi <= kMaxPlausibleDpi;
}

// The least space, in interface units, the interface's pages are laid out for. A smaller
// window shows them scaled down as a whole; a desktop window is kept at least this large
// where the screen has room.
constexpr float kSmallestPageWidth = 360;
constexpr float kSmallestPageHeight = 690;

// Where a reported density came from: the window system, the --dpi option, or nowhere.
enum class DensityOrigin { System, Option, None };

// The monitor the window is on, as the window system names it, with its size in pixels.
struct Monitor {
    std::string name;
    int width = 0;
    int height = 0;
};

class Display {
public:
    // The density reported for the screen, or none when it could not be read.
    static std::optional<Density> GetDensity() { return density_; }
    static DensityOrigin GetDensityOrigin() { return density_ ? origin_ : DensityOrigin::None; }
    static void SetDensity(std::optional<Density> d, DensityOrigin origin = DensityOrigin::System) {
        density_ = d;
        origin_ = origin;
        ++changes_;
    }
    static const Monitor& GetMonitor() { return monitor_; }
    static void SetMonitor(Monitor m) {
        monitor_ = std::move(m);
        ++changes_;
    }
    // Counts every density or monitor report; a reader that saw another count re-reads.
    static unsigned long long Changes() { return changes_; }
    // Interface canvas scale: interface units to pixels (density / 160 headless, density / 96
    // or the desktop's own scale in a window, unless overridden).
    static float UiScale() { return uiScale_; }
    static void SetUiScale(float s) { uiScale_ = s; }
    // Whether the screen is a window on a desktop or a browser's page, not the phone a
    // headless run pretends to be: a window may be far wider than a phone, so its ruler
    // runs to the edge. Set by the window loop before the scene is built.
    static bool IsWindow() { return isWindow_; }
    static void SetWindow(bool on) { isWindow_ = on; }
    // Screen size in pixels (the window's drawable size, or the headless screen).
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static inline std::optional<Density> density_;
    static inline DensityOrigin origin_ = DensityOrigin::None;
    static inline Monitor monitor_;
    static inline unsigned long long changes_ = 0;
    static inline float uiScale_ = 1;
    static inline bool isWindow_ = false;
    static inline int width_ = 0;
    static inline int height_ = 0;
};

}  // namespace ruler::platform
