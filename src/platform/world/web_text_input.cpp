// Text fields under a phone's soft keyboard. The canvas holds no editable element, so the page
// keeps one of its own (web/input.js): an input (a textarea for a box of several lines) laid
// over the focused field, transparent, that the browser's keyboard and input methods type
// into. Its text, caret and pending composition come back through ruler_web_text_edit into the
// focused field (TextField::ApplyEditorState), where the desktop's typed and composed text go
// too. A phone raises its keyboard only for an element focused inside the tap's own handler,
// before the app has seen the tap: the page asks ruler_web_text_field_at what kind of field
// lies under the finger and focuses its element at once. At the end of each frame in which the
// focused field changed (another field, its text, caret or selection, its place on screen, or
// none any more), the page is told, so its element follows, or lets go and the keyboard closes.
#include <emscripten.h>

#include <string>

#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/ui_events.h"

namespace ruler::platform {
namespace {
EM_JS(void, ruler_web_text_focus,
      (int kind, const char* before, const char* after, int selectAll, float x, float y, float w, float h), {
    if (typeof Module.rulerTextFocus !== "function") return;
    Module.rulerTextFocus({kind : kind, before : UTF8ToString(before), after : UTF8ToString(after),
                           selectAll : selectAll !== 0, rect : [ x, y, w, h ]});
});

// What the page's element is for: 0 no field, 1 text, 2 a decimal number, 3 several lines.
int KindOf(const TextField& field) {
    if (field.multiLine) return 3;
    return field.kind == TextField::Kind::Decimal ? 2 : 1;
}

// What the page was last told.
struct Told {
    const TextField* field = nullptr;
    int kind = 0;
    std::string text;
    std::size_t caret = 0;
    bool selectAll = false;
    Rect rect;
};
Told told;
// The page focused its editor for a tap on a field that the app has not answered yet: frames
// left for the app to focus the field (a tap begun and ended between two frames ends in the
// second). A tap that the app does not take as a click there (it began elsewhere) focuses no
// field, and the page is told so, or its keyboard would stay up with nothing to type into.
constexpr int kFramesToAnswerTap = 2;
int tapUnanswered = 0;

bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

void TellFocusedField() {
    const TextField* field = TextField::Focused();
    if (!field) {
        // A tap the editor was focused for may still become a click on its field.
        if (tapUnanswered > 1) {
            --tapUnanswered;
            FrameWake::RequestFrame();
            return;
        }
        const bool tapLost = tapUnanswered == 1;
        tapUnanswered = 0;
        if (told.field || tapLost) {
            told = Told{};
            ruler_web_text_focus(0, "", "", 0, 0, 0, 0, 0);
        }
        return;
    }
    tapUnanswered = 0;
    const Rect rect = field->GetNode()->ClipRect();
    const int kind = KindOf(*field);
    // A composition is the page's own (the field only shows it): nothing to tell of it.
    if (field == told.field && kind == told.kind && field->GetText() == told.text && field->Caret() == told.caret &&
        field->IsAllSelected() == told.selectAll && SameRect(rect, told.rect))
        return;
    told = {field, kind, field->GetText(), field->Caret(), field->IsAllSelected(), rect};
    const std::string before = told.text.substr(0, told.caret);
    const std::string after = told.text.substr(told.caret);
    // Screen pixels from the bottom left; the page wants them from the top left.
    const Scene* scene = Scene::Current();
    const float height = scene ? static_cast<float>(scene->ScreenHeight()) : rect.y + rect.h;
    ruler_web_text_focus(kind, before.c_str(), after.c_str(), told.selectAll ? 1 : 0, rect.x, height - rect.y - rect.h,
                         rect.w, rect.h);
}

// Registered when the program starts (this file is linked for its exported functions).
[[maybe_unused]] const bool kHooked = [] {
    FrameHooks::AddFrameEnd(TellFocusedField);
    return true;
}();
}  // namespace
}  // namespace ruler::platform

// The kind of text field (as above; 0 for none) whose control lies topmost under a point of the
// screen in pixels from the top left, as the last frame showed it.
extern "C" EMSCRIPTEN_KEEPALIVE int ruler_web_text_field_at(float x, float y) {
    using namespace ruler::platform;
    const Scene* scene = Scene::Current();
    if (!scene) return 0;
    // The press goes to the first button at or above the topmost node there (as a tap's does).
    for (Node* n = UiEvents::HitTest(*scene, {x, static_cast<float>(scene->ScreenHeight()) - y}); n; n = n->Parent()) {
        const Button* button = n->GetComponent<Button>();
        if (!button || !button->Enabled()) continue;
        const TextField* field = n->GetComponent<TextField>();
        if (!field || !field->IsAlive() || !field->Enabled()) return 0;
        tapUnanswered = kFramesToAnswerTap;
        return KindOf(*field);
    }
    return 0;
}

// The page's element changed: its text is `before` + `after` with the caret between them, and
// `composition` is what the input method is composing there. Goes to the focused field.
extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_text_edit(const char* before, const char* composition,
                                                         const char* after) {
    using namespace ruler::platform;
    TextField* field = TextField::Focused();
    if (!field || !before || !composition || !after) return;
    field->ApplyEditorState(before, composition, after);
    // The page knows this state already.
    told.text = field->GetText();
    told.caret = field->Caret();
    told.selectAll = field->IsAllSelected();
    FrameWake::Notify();
}
