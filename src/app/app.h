#pragma once
// The application's global state and start-up. For now: the hook through which mode changes
// and page openings give the repeatable interstitial its chance.
#include <functional>

namespace ruler::app {

class App {
public:
    // Shows the repeatable interstitial when its interval has passed and one is loaded.
    static void TryToShowRepeatable(bool ignoreTimer);
    // Calls made so far (the ads subsystem replaces the body; the count serves the dump).
    static inline int tryToShowRepeatableCalls = 0;
};

}  // namespace ruler::app
