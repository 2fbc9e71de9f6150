#pragma once
// The local wall clock the app reads for dates, reminders and notification times. It starts
// at --clock (a local time, zone from TZ) or the system time; headless it then advances with
// the virtual time, in a window with real time. A script's clock step jumps it.
#include <optional>
#include <string>
#include <string_view>

namespace ruler::platform {

class WallClock {
public:
    // Seconds since the Unix epoch (with fraction) of a local time "YYYY-MM-DDTHH:MM:SS"
    // (optionally ".fff" seconds), read in the zone TZ names; nullopt and `error` when malformed.
    static std::optional<double> ParseLocalIso8601(std::string_view text, std::string& error);
    // "YYYY-MM-DDTHH:MM:SS" in local time (whole seconds, rounded down).
    static std::string FormatLocalIso8601(double epochSeconds);

    // Starts the clock at `epochSeconds` now. `followVirtualTime`: advance with
    // Time::RealtimeSinceStartup() (headless) rather than with the system's steady clock.
    static void Start(double epochSeconds, bool followVirtualTime);
    // The system's current time, for a start without --clock.
    static double SystemNow();

    static double Now();
    static std::string LocalIso8601() { return FormatLocalIso8601(Now()); }
    // Sets the clock to a local time; false and `error` when the text is malformed.
    static bool Jump(std::string_view iso, std::string& error);
};

}  // namespace ruler::platform
