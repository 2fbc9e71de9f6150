#pragma once
// The clipboard text fields copy to and paste from: the desktop's clipboard while a window
// is open, else one kept in the process (headless runs), so copy then paste still works.
#include <string>
#include <string_view>

namespace ruler::platform {

class Clipboard {
public:
    static std::string GetText();
    static void SetText(std::string_view utf8);
};

}  // namespace ruler::platform
