#pragma once
// The physical display as the app sees it: density in dots per inch (horizontal and
// vertical), screen size in pixels, and the interface canvas's scale factor.
#include <optional>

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

class Display {
public:
    // The density reported for the screen, or none when it could not be read.
    static std::optional<Density> GetDensity() { return density_; }
    static void SetDensity(std::optional<Density> d) { density_ = d; }
    // Interface canvas scale: interface units to pixels (density / 160 headless, density / 96
    // or the desktop's own scale in a window, unless overridden).
    static float UiScale() { return uiScale_; }
    static void SetUiScale(float s) { uiScale_ = s; }
    // Screen size in pixels (the window's drawable size, or the headless screen).
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static inline std::optional<Density> density_;
    static inline float uiScale_ = 1;
    static inline int width_ = 0;
    static inline int height_ = 0;
};

}  // namespace ruler::platform
