// The browser's side of assistive technology: everything is drawn in one canvas, so the page
// mirrors the app's controls with real elements (web/a11y.js). At the end of each frame this
// tells the page what changed: the list of controls (only when the scene changed and the list
// with it), the running language, the current measurement and each new toast. The page
// announces and positions; activating a mirror presses the drawn control through the
// canvas's own mouse events, the app's normal input path.
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "platform/drawing/accessibility.h"
#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/world/bridge.h"

namespace ruler::platform {
namespace {
EM_JS(void, ruler_web_a11y_controls, (const char* json), {
    if (typeof Module.rulerA11yControls === "function") Module.rulerA11yControls(UTF8ToString(json));
});
EM_JS(void, ruler_web_a11y_language, (const char* tag, int rtl), {
    if (typeof Module.rulerA11yLanguage === "function") Module.rulerA11yLanguage(UTF8ToString(tag), rtl !== 0);
});
EM_JS(void, ruler_web_a11y_measurement, (const char* text), {
    if (typeof Module.rulerA11yMeasurement === "function") Module.rulerA11yMeasurement(UTF8ToString(text));
});
EM_JS(void, ruler_web_a11y_toast, (const char* text), {
    if (typeof Module.rulerA11yAnnounce === "function") Module.rulerA11yAnnounce(UTF8ToString(text));
});

const char* RoleName(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Radio: return "radio";
        case AccessibleRole::Field: return "field";
        case AccessibleRole::Button: break;
    }
    return "button";
}

// The list as the page takes it; whole pixels, so sub-pixel motion sends nothing.
std::string ControlsJson(const Scene& scene) {
    nlohmann::json list = nlohmann::json::array();
    for (const AccessibleItem& item : Accessibility::Controls(scene)) {
        nlohmann::json c = {{"id", item.id},
                            {"name", item.name},
                            {"role", RoleName(item.role)},
                            {"rect", {std::lround(item.rect.x), std::lround(item.rect.y), std::lround(item.rect.w),
                                      std::lround(item.rect.h)}}};
        if (item.role == AccessibleRole::Radio) {
            c["group"] = item.group;
            c["checked"] = item.checked;
        }
        if (item.role == AccessibleRole::Field) c["value"] = item.value;
        list.push_back(std::move(c));
    }
    return nlohmann::json{{"screen", {scene.ScreenWidth(), scene.ScreenHeight()}}, {"controls", list}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Sent {
    unsigned long long sceneChanges = ~0ull;
    std::string controls;
    std::string language;
    bool rightToLeft = false;
    std::string measurement;
    std::size_t toasts = 0;
    bool languageSent = false;
};
Sent sent;

void Report() {
    Scene* scene = Scene::Current();
    if (!scene) return;
    if (Node::ChangeCount() != sent.sceneChanges) {
        sent.sceneChanges = Node::ChangeCount();
        std::string controls = ControlsJson(*scene);
        if (controls != sent.controls) {
            sent.controls = std::move(controls);
            ruler_web_a11y_controls(sent.controls.c_str());
        }
    }
    if (!sent.languageSent || Accessibility::Language() != sent.language ||
        Accessibility::RightToLeft() != sent.rightToLeft) {
        sent.languageSent = true;
        sent.language = Accessibility::Language();
        sent.rightToLeft = Accessibility::RightToLeft();
        ruler_web_a11y_language(sent.language.c_str(), sent.rightToLeft ? 1 : 0);
    }
    if (Accessibility::Measurement() != sent.measurement) {
        sent.measurement = Accessibility::Measurement();
        ruler_web_a11y_measurement(sent.measurement.c_str());
    }
    if (Bridge::ToastCount() > sent.toasts) {
        const std::vector<ToastRecord> toasts = Bridge::Toasts();
        for (std::size_t i = sent.toasts; i < toasts.size(); ++i) ruler_web_a11y_toast(toasts[i].text.c_str());
        sent.toasts = toasts.size();
    }
}

// Registered when the program starts (this file is linked for its exported function).
[[maybe_unused]] const bool kHooked = [] {
    FrameHooks::AddFrameEnd(Report);
    return true;
}();
}  // namespace
}  // namespace ruler::platform

// The page asks for everything again (its mirrors were rebuilt): the next frame sends it all.
extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_a11y_resend() {
    ruler::platform::sent = {};
    ruler::platform::sent.toasts = ruler::platform::Bridge::ToastCount();  // old toasts were heard
    ruler::platform::Node::MarkChanged();
}
