#pragma once
// The platform's debug log: one line per message, kept in order for the dump and echoed
// to stderr when verbose. Callable from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

class Log {
public:
    // Appends one line to the debug log (and to stderr when echo is on).
    static void Debug(std::string_view line);
    // All lines written so far, in order.
    static std::vector<std::string> Lines();
    static void Clear();
    static void SetEcho(bool echo);
};

}  // namespace ruler::platform
