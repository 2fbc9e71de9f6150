#pragma once
// Asks the platform for the display's physical density. Stateless.
namespace ruler::scale {

class ScreenDPIUtils {
public:
    // Mean of the horizontal and vertical density in dots per inch: the platform's report,
    // else a density the user typed; 0 when neither is known.
    static float GetDPI();
    // Keeps a density the user typed (20 to 2000 dpi) in the preferences; false otherwise.
    static bool StoreTypedDpi(float dpi);
    // GetDPI() / 2.54: pixels per centimetre.
    static float GetDPC();
};

}  // namespace ruler::scale
