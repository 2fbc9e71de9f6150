#pragma once
// Named analytics events, recorded for the dump and in analytics.jsonl.
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform::services {

// Analytics: named events without parameters. Each is recorded for this run (the dump) and
// appended as one JSON line {"name", "time"} to analytics.jsonl in the data directory.
class Analytics {
public:
    Analytics() = delete;
    struct Event {
        std::string name;
        double time = 0;  // seconds on the platform's clock, to the microsecond
    };
    static void LogEvent(std::string_view name);
    static std::vector<Event> Events();
};

// One line of analytics.jsonl (kept with the JSON code).
std::string AnalyticsLine(const Analytics::Event& event);

}  // namespace ruler::platform::services
