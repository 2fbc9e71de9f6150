// The browser's late fonts: the page fetches a requested face (through the service worker,
// which keeps it for offline starts), writes it into the file system where the font library
// looks for it and calls ruler_web_font_arrived; the next frame draws with it.
#include <emscripten.h>

#include <set>

#include "platform/drawing/font_arrivals.h"
#include "platform/runtime/frame_wake.h"

namespace {
EM_JS(void, ruler_web_fetch_font, (const char* name), {
    if (typeof window.rulerFetchFont === 'function') window.rulerFetchFont(UTF8ToString(name));
});
}  // namespace

namespace ruler::platform {

void FontArrivals::Request(const std::string& name) {
    static std::set<std::string> asked;
    if (asked.insert(name).second) ruler_web_fetch_font(name.c_str());
}

}  // namespace ruler::platform

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_font_arrived() {
    ruler::platform::FontArrivals::Arrived();
    ruler::platform::FrameWake::Notify();
}
