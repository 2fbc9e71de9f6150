#include "platform/runtime/clock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/runtime/time.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform {
namespace {
struct ClockState {
    double startEpoch = 0;       // wall time at the reference point
    double startVirtual = 0;     // Time::RealtimeSinceStartup() at the reference point
    std::chrono::steady_clock::time_point startSteady{};
    bool followVirtual = false;
    bool started = false;
};
ClockState& State() {
    static ClockState s;
    return s;
}

// Reads exactly `digits` decimal digits at text[pos].
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    for (std::size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return gaps::from_chars(text.data() + pos, text.data() + pos + digits, out).ec == std::errc{};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

std::optional<double> WallClock::ParseLocalIso8601(std::string_view text, std::string& error) {
    const std::string expected = "expected a local time like 2027-03-10T21:00:00, got \"" + std::string(text) + "\"";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() < 19 || !ReadNumber(text, 0, 4, year) || text[4] != '-' || !ReadNumber(text, 5, 2, month) ||
        text[7] != '-' || !ReadNumber(text, 8, 2, day) || text[10] != 'T' || !ReadNumber(text, 11, 2, hour) ||
        text[13] != ':' || !ReadNumber(text, 14, 2, minute) || text[16] != ':' || !ReadNumber(text, 17, 2, second)) {
        error = expected;
        return std::nullopt;
    }
    double fraction = 0;
    if (text.size() > 19) {
        // Optional fraction of a second; nothing else (no zone: the zone comes from TZ).
        if (text[19] != '.' || text.size() == 20) {
            error = expected;
            return std::nullopt;
        }
        double scale = 0.1;
        for (std::size_t i = 20; i < text.size(); ++i, scale /= 10) {
            if (text[i] < '0' || text[i] > '9') {
                error = expected;
                return std::nullopt;
            }
            fraction += (text[i] - '0') * scale;
        }
    }
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        error = "date or time out of range in \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    tzset();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone decide whether daylight saving applies
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        error = "cannot represent local time \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<double>(t) + fraction;
}

std::string WallClock::FormatLocalIso8601(double epochSeconds) {
    // A hair of slack so that a sum of float frame times just under a whole second still
    // shows the second it is meant to reach.
    const std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds + 1e-6));
    tzset();
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "1970-01-01T00:00:00";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

void WallClock::Start(double epochSeconds, bool followVirtualTime) {
    ClockState& s = State();
    s.startEpoch = epochSeconds;
    s.startVirtual = Time::RealtimeSinceStartup();
    s.startSteady = std::chrono::steady_clock::now();
    s.followVirtual = followVirtualTime;
    s.started = true;
}

double WallClock::SystemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double WallClock::Now() {
    const ClockState& s = State();
    if (!s.started) return SystemNow();
    if (s.followVirtual) return s.startEpoch + (Time::RealtimeSinceStartup() - s.startVirtual);
    return s.startEpoch + std::chrono::duration<double>(std::chrono::steady_clock::now() - s.startSteady).count();
}

bool WallClock::Jump(std::string_view iso, std::string& error) {
    const std::optional<double> t = ParseLocalIso8601(iso, error);
    if (!t) return false;
    Start(*t, State().started ? State().followVirtual : true);
    return true;
}

}  // namespace ruler::platform
