#pragma once
// The clipboard text fields copy to and paste from: the system's clipboard where the outside
// world offers one (a window's desktop), else one kept in the process (headless runs), so copy
// then paste still works.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ruler::platform {

class Clipboard {
public:
    static std::string GetText();
    static void SetText(std::string_view utf8);

    // The system's clipboard, handed in by the outside world. Each returns nothing (false)
    // while the system has none to offer, and the process's own text serves instead.
    struct System {
        std::function<std::optional<std::string>()> get;
        std::function<bool(std::string_view)> set;
    };
    static void UseSystem(System system);
};

}  // namespace ruler::platform
