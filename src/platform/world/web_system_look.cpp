// In the browser: the look the page's media queries prefer (more contrast, or forced colours,
// before a dark colour scheme), read at once since they cost nothing, then followed as the
// phone's settings change. The page around the canvas takes the current look's face.
#include <emscripten.h>

#include "platform/runtime/frame_hooks.h"
#include "platform/world/system_look.h"

namespace ruler::platform {
namespace {
Look LookOf(int code) { return code == 2 ? Look::Contrast : code == 1 ? Look::Dark : Look::Light; }

EM_JS(int, ruler_web_look_now, (), {
    if (typeof matchMedia !== "function") return 0;
    var on = function(q) { return matchMedia(q).matches; };
    if (on("(prefers-contrast: more)") || on("(forced-colors: active)")) return 2;
    return on("(prefers-color-scheme: dark)") ? 1 : 0;
});

EM_JS(void, ruler_web_watch_look, (), {
    if (typeof matchMedia !== "function") return;
    var tell = function() {
        var on = function(q) { return matchMedia(q).matches; };
        var look = on("(prefers-contrast: more)") || on("(forced-colors: active)") ? 2
                 : on("(prefers-color-scheme: dark)") ? 1 : 0;
        Module._ruler_web_look_changed(look);
    };
    ["(prefers-color-scheme: dark)", "(prefers-contrast: more)", "(forced-colors: active)"].forEach(function(q) {
        var list = matchMedia(q);
        if (list.addEventListener) list.addEventListener("change", tell);
        else if (list.addListener) list.addListener(tell);
    });
});

EM_JS(void, ruler_web_page_face, (int r, int g, int b), {
    var colour = "rgb(" + r + "," + g + "," + b + ")";
    document.documentElement.style.background = colour;
    document.body.style.background = colour;
    var meta = document.querySelector('meta[name="theme-color"]');
    if (meta) meta.setAttribute("content", colour);
});

int Byte(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

// The page's own background follows the look, so no light band shows around the canvas.
void FollowOnPage() {
    static std::optional<Look> shown;
    if (shown == Theme::Current()) return;
    shown = Theme::Current();
    const Color face = Theme::Colors().Of(Tone::Face);
    ruler_web_page_face(Byte(face.r), Byte(face.g), Byte(face.b));
}

[[maybe_unused]] const bool kHooked = [] {
    FrameHooks::AddFrameEnd(FollowOnPage);
    return true;
}();
}  // namespace

std::optional<Look> SystemLook::Immediate() { return LookOf(ruler_web_look_now()); }

void SystemLook::StartReading() {
    static bool watching = false;  // the media queries report every change themselves
    if (watching) return;
    watching = true;
    Listen();
    ruler_web_watch_look();
}

void SystemLook::StopReading() {}

}  // namespace ruler::platform

extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_look_changed(int look) {
    using ruler::platform::Look;
    ruler::platform::SystemLook::Report(look == 2 ? Look::Contrast : look == 1 ? Look::Dark : Look::Light);
}
