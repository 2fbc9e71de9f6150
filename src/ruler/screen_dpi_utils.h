#pragma once
// The display's physical density: what the platform reports, else what the user typed
// (see ScreenDensity). Keeps no state of its own.
namespace ruler::scale {

class ScreenDPIUtils {
public:
    // Mean of the horizontal and vertical density in dots per inch; 0 when none is known.
    static float GetDPI();
    // GetDPI() / 2.54: pixels per centimetre.
    static float GetDPC();
};

}  // namespace ruler::scale
