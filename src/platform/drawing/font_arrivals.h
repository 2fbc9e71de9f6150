#pragma once
// Font files that reach the app while it runs. The browser build packages only the faces every
// start needs and brings a large script face (the CJK one) when text first needs a character
// only that face has; the desktop reads every face from its files and brings nothing.
#include <atomic>
#include <string>

namespace ruler::platform {

class FontArrivals {
public:
    // Asks for the face file `name` (a FontFace's file name) to be brought, at most once per
    // name in a run. Nothing happens on the desktop.
    static void Request(const std::string& name);
    // Counts the font files that arrived: when it changes, faces are looked up again and every
    // measurement, fitted layout and drawn text made before is stale.
    static unsigned Generation() { return generation_.load(); }
    // The platform's side: a requested file is in place where the font library looks for it.
    static void Arrived() { generation_.fetch_add(1); }

private:
    static inline std::atomic<unsigned> generation_{0};
};

}  // namespace ruler::platform
