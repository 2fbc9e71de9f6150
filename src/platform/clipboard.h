#pragma once
// The system clipboard: text the app copies for other programs. In a window it goes to the
// desktop's clipboard; every run also keeps the last text copied, which the dump shows
// under "clipboard" (headless runs have no desktop to hand it to).
#include <string>

namespace ruler::platform {

class Clipboard {
public:
    // False when a desktop clipboard exists but refused the text (logged).
    static bool SetText(const std::string& utf8);
    // The last text copied in this run; empty when nothing was.
    static const std::string& LastText();
    static void ResetForTests();
};

}  // namespace ruler::platform
